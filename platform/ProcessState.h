// What a process keeps between the uses of its services: the service slots and the singletons
// that hold a choice of the program. Each owner adds a keeper here; the test main keeps what the
// process set up before its first case and restores it before each case, so that no case sees
// what an earlier one installed or chose.
#pragma once

#include <vector>

class RProcessState {
public:
    using Fn = void (*)();

    // Adds a keeper: keep notes the state of the moment, restore brings the noted state back.
    // Answers true, for a namespace-scope constant that adds it while the program starts.
    static bool Add(const char* name, Fn keep, Fn restore)
    {
        List().push_back({name, keep, restore});
        return true;
    }
    static void KeepAll()
    {
        for (const Keeper& keeper : List()) {
            if (keeper.keep)
                keeper.keep();
        }
    }
    static void RestoreAll()
    {
        for (const Keeper& keeper : List())
            keeper.restore();
    }
    static std::vector<const char*> Names()
    {
        std::vector<const char*> names;
        for (const Keeper& keeper : List())
            names.push_back(keeper.name);
        return names;
    }

private:
    struct Keeper {
        const char* name;
        Fn keep;
        Fn restore;
    };
    static std::vector<Keeper>& List()
    {
        static std::vector<Keeper> list;
        return list;
    }
};
