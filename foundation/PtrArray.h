// Arrays of owned objects emptied the way their owners expect: last element first.
#pragma once

#include <memory>
#include <vector>

template <class T>
void DeletePtrArrayObjs(std::vector<std::unique_ptr<T>>& array)
{
    while (!array.empty())
        array.pop_back();
}
