/*
 * Turns each yes/no or information call into a MessageRequest and reduces the answer to what the
 * caller needs. The requests pass through showMessage(), which hands them to the installed
 * answerer or, when there is none, to the real box. The answerer lives in one slot shared by the
 * whole program, so installing one affects all later calls.
 */
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace qz::widgets {

namespace {

// A local static is built on first use, so the slot is ready even for a call made during static
// initialisation.
MessageAnswerer &answererSlot() {
    static MessageAnswerer a;
    return a;
}

const QString kCaption = QStringLiteral("Atenção");

} // namespace

MessageRequest question(const QString &text, QWidget *owner, bool defaultNo) {
    MessageRequest r;
    r.kind = MessageRequest::Kind::Question;
    r.caption = kCaption;
    r.text = text;
    r.defaultNo = defaultNo;
    r.owner = owner;
    return r;
}

void setMessageAnswerer(MessageAnswerer answerer) {
    answererSlot() = std::move(answerer);
}

MessageAnswer showMessage(const MessageRequest &request) {
    // An empty std::function tests false, which is how setting an empty answerer restores the real
    // boxes.
    if (const MessageAnswerer &a = answererSlot()) return a(request);
    return showMessageBox(request);
}

MessageAnswer showMessageBox(const MessageRequest &r) {
    // A box that closes by itself tells of a program that ends: it belongs to no window, so that the windows
    // closing meanwhile neither hide it nor end its wait.
    QMessageBox box(r.autoCloseMs > 0 ? nullptr : r.owner ? r.owner : QApplication::activeWindow());
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    if (r.kind == MessageRequest::Kind::Information) {
        box.setIcon(QMessageBox::Information);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        if (r.beep) QApplication::beep();
        // The timer is armed before exec(), which blocks. With the box as its context, it is
        // dropped if the user answers first and the box is destroyed.
        if (r.autoCloseMs > 0) QTimer::singleShot(r.autoCloseMs, &box, &QMessageBox::accept);
        box.exec();
        return MessageAnswer::Ok;
    }
    box.setIcon(QMessageBox::Question);
    QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(r.defaultNo ? no : yes);
    // Escape or closing the window counts as "Não", so a dismissed question is not taken for a
    // yes.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace qz::widgets

using qz::widgets::MessageAnswer;
using qz::widgets::MessageRequest;

// With no owner given, the real box uses the active window.
bool SimNao(const QString &text) {
    return qz::widgets::showMessage(qz::widgets::question(text, nullptr, false)) == MessageAnswer::Yes;
}

bool SimNaoWnd(const QString &text, QWidget *owner, bool defaultNo) {
    return qz::widgets::showMessage(qz::widgets::question(text, owner, defaultNo)) == MessageAnswer::Yes;
}

namespace {

MessageRequest informacao(const QString &text) {
    MessageRequest r;
    r.kind = MessageRequest::Kind::Information;
    r.caption = QStringLiteral("Atenção");
    r.text = text;
    return r;
}

} // namespace

void MsgInfo(const QString &text, bool beep) {
    MessageRequest r = informacao(text);
    r.beep = beep;
    qz::widgets::showMessage(r);
}

bool PerguntaSim(const QString &text) {
    return qz::widgets::showMessage(qz::widgets::question(text, nullptr, false)) == MessageAnswer::Yes;
}

// Tests for No rather than for "not Yes": dismissing the real box returns true, while an answerer
// that replies Ok gives false.
bool PerguntaNao(const QString &text) {
    return qz::widgets::showMessage(qz::widgets::question(text, nullptr, true)) == MessageAnswer::No;
}

// A time of zero or less leaves an ordinary box that waits for the user.
void MsgInfoTemporaria(const QString &text, int autoCloseMs) {
    MessageRequest r = informacao(text);
    r.autoCloseMs = autoCloseMs;
    qz::widgets::showMessage(r);
}
