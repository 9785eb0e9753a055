// The settings store: named text values with typed readers and writers on top, and the store
// of this program, which keeps them under one registry key (the user's value first, then the
// machine's; written for the user only).
#pragma once

#include "foundation/Kwd.h"
#include "platform/wintypes.h"

#include <QString>

#include <atomic>
#include <functional>

class CRStrmIn;
class CRStrmOut;
class QWidget;

class CRPrefs {
public:
    CRPrefs();
    virtual ~CRPrefs();
    CRPrefs(const CRPrefs&) = delete;
    CRPrefs& operator=(const CRPrefs&) = delete;

    // 1 when the value exists and was copied into out; 0 leaves out untouched.
    virtual BOOL ReadStr(const QString& name, QString& out) = 0;
    // Writes the value and counts the write, also a failed one; the system error code (0 on
    // success).
    LONG WriteStr(const QString& name, const QString& text);
    // The writes made through this object, failed ones included.
    int GetWriteCount() const { return m_writeCount; }
    // Drawn from one count for the whole process when the object is made and at each of its
    // writes, so that no two objects or states share one: what a cache of settings compares
    // (CRPrefsStamp). Never 0.
    quint64 GetGeneration() const { return m_generation; }

    // Typed readers: 1 when the value exists; on 0 the output keeps the caller's default.
    BOOL ReadInt(const QString& name, int& value);
    BOOL ReadBool(const QString& name, int& flag);
    BOOL ReadHex(const QString& name, DWORD& value);
    // A name of the table (exact case); a name not in the table reads as missing.
    BOOL ReadKwd(const QString& name, const RKwdEntry* table, int& id);
    // A text property stream handed to the reader; a stream with errors reads as missing.
    BOOL ReadProps(const QString& name, const std::function<void(CRStrmIn&)>& read);
    // A font kept as its property object; the font is changed only by a clean read.
    template <class Font>
    BOOL ReadFont(const QString& name, Font& font)
    {
        Font read = font;
        if (!ReadProps(name, [&read](CRStrmIn& in) { read.ReadProps(in); }))
            return FALSE;
        font = read;
        return TRUE;
    }
    BOOL ReadWndPlace(const QString& name, WINDOWPLACEMENT& place, BOOL noMinimize);
    // For each entry in order, the value named prefix + entry name; the first that exists goes
    // to out and its id is returned, else the id of the table's end entry.
    int FindFirstValue(const QString& prefix, const RKwdEntry* table, QString& out);

    // Typed writers: TRUE when written.
    BOOL WriteInt(const QString& name, int value);
    BOOL WriteHex(const QString& name, DWORD value);
    // Writes nothing and answers FALSE for an id the table lacks.
    BOOL WriteKwd(const QString& name, const RKwdEntry* table, int id);
    BOOL WriteProps(const QString& name, const std::function<void(CRStrmOut&)>& write);
    template <class Font>
    BOOL WriteFont(const QString& name, const Font& font)
    {
        return WriteProps(name, [&font](CRStrmOut& out) { font.WriteProps(out); });
    }
    BOOL WriteWndPlace(const QString& name, const WINDOWPLACEMENT& place);

    // Window settings (built with the widgets library). Read positions and sizes are kept on
    // the screen the window would appear on; sizes are those of the window's frame.
    BOOL ReadWndPos(const QString& name, QWidget* window);
    // Without a stored size and with keepSize, the window keeps its size at (x, y); answers 0.
    BOOL ReadWndSize(const QString& name, int x, int y, QWidget* window, BOOL keepSize);
    BOOL RestoreWndPlace(const QString& name, QWidget* window, BOOL noMinimize);
    BOOL WriteWndPos(const QString& name, QWidget* window);
    BOOL WriteWndSize(const QString& name, QWidget* window);
    BOOL SaveWndPlace(const QString& name, QWidget* window);

protected:
    virtual LONG WriteValue(const QString& name, const QString& text) = 0;

private:
    int m_writeCount = 0;
    std::atomic<quint64> m_generation;
};

// Which settings object, in which state, a reader read last. Readers that keep what they read
// in members of their own hold one; CRPrefCache (PrefCache.h) holds one beside its value.
class CRPrefsStamp {
public:
    // True, once, when prefs is another object than last time or was written since; false
    // without a settings object.
    bool Moved(const CRPrefs* prefs)
    {
        if (!prefs || prefs->GetGeneration() == m_generation)
            return false;
        m_generation = prefs->GetGeneration();
        return true;
    }
    // The next Moved answers true.
    void Drop() { m_generation = 0; }

private:
    quint64 m_generation = 0;
};

// The registry store: values of type REG_SZ directly in one key. A value name such as
// "Main/WndPlace" is one value; the part before the slash is only a naming convention.
class CRPrefsReg : public CRPrefs {
public:
    CRPrefsReg(const QString& keyPath, DWORD samFlags);
    ~CRPrefsReg() override;

    BOOL ReadStr(const QString& name, QString& out) override;
    const QString& GetKeyPath() const { return m_keyPath; }
    DWORD GetSamFlags() const { return m_samFlags; }

protected:
    LONG WriteValue(const QString& name, const QString& text) override;

private:
    DWORD m_samFlags;
    QString m_keyPath;
};
