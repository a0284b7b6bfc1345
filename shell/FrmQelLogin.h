#pragma once
// The login dialog: it seeks the store server through the connection manager, connects on a thread of its
// own (the completion comes back on the user-interface thread), fetches the server's release, the store
// account and the user list before anyone logs in, checks that both programs share the release, and logs the
// chosen user in through the client component. A different release shows the mismatch page and, for a
// release above 416, starts the program update through a slot the update layer fills.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QTimer>

#include "base/qzVersaoInfo.h"
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QThread;
class TClienteVeltrin;
class TConnMgr;
class TqzNXServRemoto;

class TFrmQelLogin : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    enum class TPagina { Login, VersaoDiferente, Baixando };

    // Percent, error and its reason of the update (an error above 0 ends it); called on the user-interface
    // thread.
    using TProgressoAtualizacao = std::function<void(int aPercent, int aErro, const QString &aMotivo)>;
    // Starts the update of this program to the release.
    using TAtualizaPrograma = std::function<void(int aRelease, TProgressoAtualizacao aProgresso)>;
    static TAtualizaPrograma SetAtualizaPrograma(TAtualizaPrograma aAtualiza);

    // aPrimeiroArg: the program's first command-line argument ("afterinst", "afterlogoff" or anything).
    TFrmQelLogin(TClienteVeltrin &aCliente, TqzNXServRemoto &aProxy, TConnMgr &aMgr,
                 const QString &aPrimeiroArg, const TqzVersaoInfo &aVersao = TqzVersaoInfo::Get(),
                 QWidget *parent = nullptr);
    ~TFrmQelLogin() override;

    // The open login dialog, or none.
    static TFrmQelLogin *Aberto();

    // Digits only: the releases match when both texts keep the same digits ("C468" and "468").
    static QString SoDigitos(const QString &aTexto);
    static bool MesmaRelease(const QString &aVerServidor, const QString &aVerPrograma);
    // The release to update to for a differing server release: its digits as a number above 416, else 0.
    static int ReleaseParaAtualizar(const QString &aVerServidor);

    bool Localizando() const { return FLocalizando; }
    TPagina Pagina() const;
    bool Tentando() const { return FTryConn != nullptr; }
    // Attempts started since the dialog was made, and the pause before the next one (0 when none waits).
    int Tentativas() const { return FTentativas; }
    int PausaAtualMs() const { return FPausa.isActive() ? FPausaMs : 0; }

    // A failed attempt waits before the next: the first pause, doubled after each failure up to the last.
    static constexpr int PausaInicialMs = 1000;
    static constexpr int PausaMaximaMs = 10000;
    const QStringList &Usuarios() const { return slUsers; }
    QString ContaLoja() const { return FContaLoja; }

    // "Entrar": a login the user started (failures are shown).
    void Entrar();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int r) override;

private:
    struct TResultado;

    void MostraLocalizando(bool aLocalizando);
    void IniciaTentativa();
    // The next attempt after the current pause; one attempt is in flight at most.
    void AgendaTentativa();
    void Completou(const std::shared_ptr<TResultado> &aRes);
    void ConectouOk(const TResultado &aRes);
    void VersaoDiferente(const QString &aVer);
    void Login(bool aAutomatico);
    void AbreConfig(bool aAlerta);
    void AtualizaLinkSenha();
    void EsqueceuSenha();
    bool ConfigAberta() const;

    TClienteVeltrin &FCliente;
    TqzNXServRemoto &FProxy;
    TConnMgr &FMgr;
    QString FPrimeiroArg;
    TqzVersaoInfo FVersao;

    QStringList slUsers;
    QString FContaLoja;
    std::unique_ptr<QThread> FTryConn;
    QTimer FPausa;
    int FPausaMs = 0;
    int FTentativas = 0;
    bool FLocalizando = true;
    bool FFechando = false;
    std::int64_t FLastCfg = 0;

    QLabel *lbVersao;
    QStackedWidget *pgConexao;
    QLabel *lbServidor;
    QPushButton *btnConfig;
    QStackedWidget *Paginas;
    QLabel *lbUsuario;
    QComboBox *cbUsuario;
    QLabel *lbSenha;
    QLineEdit *edSenha;
    QPushButton *btnEntrar;
    QLabel *lbEsqueceu;
    QLabel *lbBaixando;
    QLabel *lbMotivo;
    QProgressBar *pbBaixando;
};
