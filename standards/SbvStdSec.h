// The standards editing lock: which kinds of standards are protected, the protection password
// kept as a salted slow hash, and how this computer's user opened the lock.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

class CSbvStdSec {
public:
    enum Kind : int { BidCodes, Extensions, Layers, PtSymbols, Scales, Traces, Categories, KindCount };
    enum Mode : int { Closed = 0, ByPassword = 1, ByTempPassword = 2, BySiteCode = 3 };

    // The lock of the process, created and loaded on first use.
    static CSbvStdSec& Get();
    // The lock when it exists, else the lock loaded now when the project database (which holds
    // its setup) is open, else none.
    static CSbvStdSec* Current();
    // Deletes the lock; called at exit before the standards database closes.
    static void Free();

    // The setup from the project database, the opened state from this user's settings.
    void Load();
    // Stores the setup ("StdSecSetup" deleted when there is no password), and the unlock
    // record when asked.
    void Save(bool withUnlock);
    void SaveUnlock();
    // No password, no flag, closed.
    void Reset();
    // Open by the password when there is one, else closed.
    void UpdateOpen() { m_mode = m_hash.isEmpty() ? Closed : ByPassword; }

    // The kind may not be changed on this computer: a password, closed, and its flag set.
    bool IsProtected(Kind kind) const { return !m_hash.isEmpty() && m_mode == Closed && m_flags[kind]; }
    // The message a refused write of that kind gives.
    static QString ProtectedText(Kind kind);

    // With the password empty or the lock open: true. Else the prompt asks for a text (false:
    // cancelled); the password, a temporary password of today or this site's code opens the
    // lock (and is remembered), anything else is refused with a message box.
    bool RequestAccess(const std::function<bool(QString& typed)>& prompt);
    // The typed text checked as RequestAccess does; the reason in *message on failure.
    bool OpenWith(const QString& typed, QString* message = nullptr);

    // A new password: a fresh salt, unless it is the password the lock already has (then
    // temporary passwords made for it stay valid). Empty: no protection.
    void SetPassword(const QString& password);
    bool HasPassword() const { return !m_hash.isEmpty(); }
    bool CheckPassword(const QString& password) const;
    // The temporary password of that day for the password (today when no day is given).
    QString MakeTempPassword(const QString& password, QDate day = {});

    Mode GetMode() const { return m_mode; }
    bool GetFlag(Kind kind) const { return m_flags[kind]; }
    void SetFlag(Kind kind, bool on) { m_flags[kind] = on; }

    // The setup as stored: the password's hash text, then the seven flags.
    QString BuildSetupText() const;
    // False (and reset) for a text that is not a setup.
    bool ParseSetupText(const QString& text);
    // The unlock record of the mode as stored for this computer's user.
    QString MakeUnlockText(Mode mode) const;
    // A deciphered unlock record; the mode it opens is taken on success.
    bool CheckUnlock(const QString& record, QString* message = nullptr);

    // The low 16 bits of this computer's identity, as site codes name it.
    static int SiteSerial();
    // A site code for a computer: the scrambled record of its serial and the site master code.
    static QString MakeSiteCode(int serial);

private:
    CSbvStdSec() = default;
    // The unlock key of a hash text, or empty for a text that is no hash.
    static QByteArray DerivedKey(const QString& hashText);
    static QString HashPassword(const QString& password, const QByteArray& salt, int iterations);
    static QString NewHash(const QString& password);
    static bool IsHashOf(const QString& hashText, const QString& password);
    QString Mac(const QString& hashText, const QString& purpose) const;
    QString TempRecord(const QString& hashText, QDate day) const;

    Mode m_mode = Closed;
    bool m_flags[KindCount] = {};
    QString m_hash;
    // A hash made for a password that is not yet saved, so that its temporary passwords hold.
    QString m_pendingHash;
};
