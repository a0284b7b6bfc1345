#pragma once
// The e-mail sending window: posts a mail request to the mail service behind a modal "please wait" window
// and tells whether the service took it. The reply counts as sent only when its status is 2xx and its body
// does not report a failure; anything else gives the error text.
#include <QDialog>
#include <QString>
#include <QUrl>

namespace qz::net {
class MultipartStream;
}
class QLabel;

class TFrmSendEmail : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSendEmail(QWidget *parent = nullptr);

    // Empty on success, else the error text.
    static QString Enviar(const QUrl &aUrl, const qz::net::MultipartStream &aForm);

    // The error text of a mail service reply, empty when the mail was taken.
    static QString ErroResposta(int aStatus, const QByteArray &aCorpo);

    QLabel *lbAguarde;

private:
    void Envia();

    QUrl FUrl;
    const qz::net::MultipartStream *FForm = nullptr;
    QString FResultado;
};
