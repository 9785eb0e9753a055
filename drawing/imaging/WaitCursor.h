// The wait cursor for the length of a scope, shown only on the user-interface thread (the
// batch printer converts pages on a worker).
#pragma once

class CRWaitCursor {
public:
    CRWaitCursor();
    ~CRWaitCursor();
    CRWaitCursor(const CRWaitCursor&) = delete;
    CRWaitCursor& operator=(const CRWaitCursor&) = delete;

private:
    bool m_shown = false;
};
