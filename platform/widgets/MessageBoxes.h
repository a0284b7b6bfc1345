#pragma once
// The system's message boxes, all captioned "Atenção": yes/no questions with the question icon and an
// information box. Each goes through one answerer: by default the real modal box; tests install their own so
// that no test waits on a box.
#include <functional>

#include <QString>

class QWidget;

namespace qz::widgets {

struct MessageRequest {
    enum class Kind { Question, Information };
    Kind kind = Kind::Question;
    QString caption;
    QString text;
    bool defaultNo = false; // questions: "Não" is the default button
    bool beep = false;      // information: a system beep first
    int autoCloseMs = 0;    // information: > 0 closes the box by itself, for a program that ends unattended
    QWidget *owner = nullptr;
};

enum class MessageAnswer { Yes, No, Ok };

using MessageAnswerer = std::function<MessageAnswer(const MessageRequest &)>;

// An empty answerer brings the real boxes back.
void setMessageAnswerer(MessageAnswerer answerer);
MessageAnswer showMessage(const MessageRequest &request);
// The real modal box, whatever answerer is installed.
MessageAnswer showMessageBox(const MessageRequest &request);
// A question request captioned "Atenção".
MessageRequest question(const QString &text, QWidget *owner, bool defaultNo);

} // namespace qz::widgets

// Yes/no over the active window, "Sim" the default; true on "Sim".
bool SimNao(const QString &text);
// Yes/no over the given window; with defaultNo "Não" is the default; true on "Sim".
bool SimNaoWnd(const QString &text, QWidget *owner, bool defaultNo = false);
// Information with OK over the active window, after a beep when asked.
void MsgInfo(const QString &text, bool beep = false);
// Information that closes by itself after the given time when nobody answers it.
void MsgInfoTemporaria(const QString &text, int autoCloseMs);
// Yes/no, "Sim" the default; true on "Sim".
bool PerguntaSim(const QString &text);
// Yes/no, "Não" the default; true on "Não" (callers stop on true).
bool PerguntaNao(const QString &text);
