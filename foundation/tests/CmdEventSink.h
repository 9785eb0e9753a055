// A widget that keeps the ids of the command events it is sent, in order: the window a button
// or bar posts its commands to, in tests.
#pragma once

#include "foundation/widgets/OwnerBtns.h"

#include <QEvent>
#include <QWidget>

#include <vector>

class RCmdEventSink : public QWidget {
public:
    std::vector<int> commands;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == CRCommandEvent::EventType()) {
            commands.push_back(static_cast<CRCommandEvent*>(e)->m_nId);
            return true;
        }
        return QWidget::event(e);
    }
};
