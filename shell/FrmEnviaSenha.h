#pragma once
// The forgotten-password dialog: it shows "Enviando" while the request to the maker's service goes out on a
// thread of its own (2 s after it opens), then "Enviou" with the address, or "Erro" when the request failed.
// The request is a slot the program fills from the cloud layer (lapi_Esqueceu_Senha); it carries the
// address and user names only.
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/widgets/BaseDialog.h"
#include "shell/ThSendEmail.h"

class QLabel;
class QPushButton;
class QStackedWidget;

class TFrmEnviaSenha : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    enum class TPagina { Enviando, Enviou, Erro };
    struct TDestino {
        QString Email;
        QStringList Usuarios;
    };

    static TThSendEmail::TEnvio SetEnvio(TThSendEmail::TEnvio aEnvio);
    static TThSendEmail::TEnvio Envio();
    // 2000 ms unless a test shortens it.
    static void SetAtrasoMs(int aMs);

    explicit TFrmEnviaSenha(QWidget *parent = nullptr);
    ~TFrmEnviaSenha() override;

    static void Enviar(QWidget *parent, const QString &aEmail, const QStringList &aUsuarios);
    void Prepara(const QString &aEmail, const QStringList &aUsuarios);
    TPagina Pagina() const;

    // The login's user list: one line per user, name "=" P "ÿ" E "ÿ" ...; E is the user's e-mail address.
    static QString EmailDoUsuario(const QStringList &slUsers, const QString &aUsuario);
    // The named user with an address: that user, to that address; else every user, to the store account.
    static TDestino Destino(const QStringList &slUsers, const QString &aUsuario, const QString &aContaLoja);
    // The link "Esqueceu sua senha?" shows when not seeking and there is somewhere to send to.
    static bool LinkVisivel(const QStringList &slUsers, const QString &aUsuario, const QString &aContaLoja,
                            bool aLocalizando);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void IniciaEnvio();
    void Terminou();

    QString FEmail;
    QStringList FUsuarios;
    bool FIniciado = false;
    std::unique_ptr<TThSendEmail> FThread;

    QStackedWidget *Paginas;
    QLabel *lbEmail;
    QPushButton *btnOk;
};
