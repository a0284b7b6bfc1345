#pragma once
// Drives the modal dialogs of a test: installs a BaseDialog driver for the scope of a test and sends keys the
// way the window system does (shortcuts first), and a message answerer that records every box.
#include <functional>
#include <vector>

#include <QApplication>
#include <QTest>

#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"

namespace qz::test {

class DialogDriver {
public:
    explicit DialogDriver(qz::widgets::BaseDialog::Driver driver) {
        qz::widgets::BaseDialog::setDriver(std::move(driver));
    }
    ~DialogDriver() { qz::widgets::BaseDialog::setDriver({}); }
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;
};

// A key pressed in the dialog's focused widget (the dialog itself when nothing has the focus).
inline void pressKey(QWidget &dialog, Qt::Key key) {
    QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
}

class RecordingAnswerer {
public:
    explicit RecordingAnswerer(qz::widgets::MessageAnswer answer = qz::widgets::MessageAnswer::Yes)
        : m_answer(answer) {
        qz::widgets::setMessageAnswerer([this](const qz::widgets::MessageRequest &r) {
            requests.push_back(r);
            return r.kind == qz::widgets::MessageRequest::Kind::Information ? qz::widgets::MessageAnswer::Ok
                                                                            : m_answer;
        });
    }
    ~RecordingAnswerer() { qz::widgets::setMessageAnswerer({}); }
    void setAnswer(qz::widgets::MessageAnswer a) { m_answer = a; }

    std::vector<qz::widgets::MessageRequest> requests;

private:
    qz::widgets::MessageAnswer m_answer;
};

} // namespace qz::test
