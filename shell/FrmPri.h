#pragma once
// The program's main window. When first shown it logs the user in (the login dialog) and opens the store
// database (TDados::AbreDB); then it maximises itself, loads the receipt options, shows the sales list and
// applies the rights (message 1048), and runs the nine start steps one per message 1049, each even when an
// earlier one failed. It hosts every list frame in its page control through its form manager FM, switched
// by the shortcut bar; carries the menus and the window's own commands; watches the global keys; closes in
// two passes (the first saves the docking layout "VuzUruzi5.lay" and closes again 100 ms later); and ends
// the program when the store server goes away.
#include <exception>
#include <functional>
#include <memory>

#include <QMainWindow>
#include <QString>
#include <QThread>
#include <QTimer>

#include "platform/ui/MessageTarget.h"
#include "shell/RelatorioDiario.h"

class QAction;
class QMenu;
class QToolButton;
class TDados;
class TFormManager;
class TFrmBase;
class TTeclasGlobais;
class TqzMMF;
namespace qz::widgets {
class CommandBar;
class PageControl;
class ShortcutBar;
} // namespace qz::widgets

class TFrmPri : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int wmPedeAba = 1030;
    static constexpr int wmPosConexao = 1048;
    static constexpr int wmStartStep = 1049;
    static constexpr int wmAtualizaQel = 1053;
    static constexpr int wmSalvaInfoCampanha = 1125;
    static constexpr int wmAtualizaDireitos = 1126;
    static constexpr int wmRefreshNF = 1127;
    static constexpr int wmMostraNFe = 1128;
    static constexpr int NumPassos = 9;
    static inline const QString ArquivoLayout = QStringLiteral("VuzUruzi5.lay");
    static constexpr int IntervaloFechamento = 100; // ms of Timer1

    // aPrimeiroArg: the program's first command-line argument ("afterinst", "afterlogoff", "docmgr" ...).
    explicit TFrmPri(const QString &aPrimeiroArg = {}, QWidget *parent = nullptr);
    ~TFrmPri() override;

    // Whether the pre-login user lines mark the user as having a password.
    static bool TemSenhaNaLista(const QStringList &aLinhas, const QString &aUsername);
    // The program's main window, or nullptr; and its message handle (0 without one), for other threads.
    static TFrmPri *FrmPri();
    static qz::ui::MessageHandle HandlePri();
    qz::ui::MessageHandle Handle() const { return FMensagens->handle(); }

    // Restarts the program with arguments (log off); by default the program file started again.
    using TReinicia = std::function<void(const QStringList &aArgs)>;
    void SetReinicia(TReinicia aReinicia) { FReinicia = std::move(aReinicia); }
    // Ends the application (once); by default QCoreApplication::quit.
    using TTermina = std::function<void()>;
    void SetTermina(TTermina aTermina) { FTermina = std::move(aTermina); }
    // Opens an address in the browser; by default the desktop's opener.
    using TAbreUrl = std::function<void(const QString &aUrl)>;
    void SetAbreUrl(TAbreUrl aAbre) { FAbreUrl = std::move(aAbre); }
    void AbreUrl(const QString &aUrl);

    // --- operations of other screens ---
    void TentaConectar(bool Reconexao);
    void AtualizaDireitos();
    // Rebuilds the JSON document of the shared block; with a session, posts it to "create_session" and
    // returns its id (empty on failure or without a session).
    QString updateMMFQelDataJson(bool aCreateSession);
    QString DataJson() const { return FDataJson; }
    // The support session's request is on its way (F8 waits for it off the interface thread).
    bool SuporteEmAndamento() const;
    bool IsDocMgr() const;
    bool GetShowCaption() const;
    void RefreshCaixaAberto();
    void RefreshNFCupom();

    // --- commands ---
    void cmMaquinasClick(int aTag);
    void cmNFeClick();
    void cmLogoffClick();
    void cmAlterarSenhaClick();
    void cmMostrarTextoBotoesClick();
    void cmSuporteRemotoClick();
    void cmAtualizarQelClick();
    void cmTelefonesClick();
    void MostraSuporteDB();
    void ProcuraProduto();
    // An exception that no handler caught. A lost transport (code 58) ends the session the way the
    // keep-alive does; any other is shown, unless the window is closing.
    void AEException(const std::exception &e);
    // The button captions: shown unless the store hides them; width 0 (automatic) hidden, 94 in Portuguese,
    // 105 otherwise.
    void AjustaCaptions(bool aEscondeTextos);
    // The commands' and shortcut buttons' pictures, from the image lists made after this window.
    void AplicaImagens();
    // Step 8 of the start: maximised, or the screen's free area where nothing maximises it.
    void Maximiza();

    // --- state ---
    bool FalhaDB() const { return FFalhaDB; }
    bool Fechando() const { return FFechando; }
    bool LayoutCarregado() const { return FLayoutCarregado; }
    bool Conectado() const;
    int ImagemNFe() const { return FImagemNFe; }
    bool TextosVisiveis() const { return FTextosVisiveis; }
    TThread_AbriuAdmin *RelatorioAbertura() const { return FAbriuAdmin.get(); }

    // Public fields other screens read or write.
    std::unique_ptr<TqzMMF> Fmmf;
    QString UID_ProdNovo;
    QString UID_ORCAMENTO;
    int iCod = 0;

    // Components.
    TFormManager *FM;
    qz::widgets::PageControl *Paginas;
    qz::widgets::ShortcutBar *barAtalhos;
    qz::widgets::CommandBar *BarraComum;
    QToolButton *btnPais;
    QMenu *cmSubArquivo, *cmSubLayout, *cmSubExibir, *mnAjuda;
    QAction *cmImprimir, *cmExportar, *cmLayoutAddRemCols, *cmLaySalvar, *cmLayRestaurar, *cmLogoff, *cmSair;
    QAction *cmMostrarTextoBotoes, *cmReativarNF, *cmAbreGaveta, *cmAbrirServ;
    QAction *cmTutoriais, *cmSuporteRemoto, *cmTelefones, *dxBarButton5, *cmAtualizarQel;
    QAction *cmAlterarSenha, *cmDocMgr, *cmDEV;
    QTimer Timer1;
    QTimer TimerFirewall;

signals:
    // After start step n ran (also when it failed).
    void PassoExecutado(int n);
    // The application is ending.
    void Terminou();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void CriaMenus();
    void CriaAtalhos();
    void RegistraFrames();
    void FormShow();
    void LigaDados(TDados &d);
    void LigaTimer1();
    void Termina();
    void Mensagem(qz::ui::Message &M);
    void wmPosConexaoMsg();
    void wmStartStepMsg(int n);
    void ExecutaPasso(int n);
    void CarregaLayoutDock();
    void RefreshImagemNFe();
    void wmMostraNFeMsg();
    void FMChange();
    void AjustaVisSenha();
    void Mostra(const QString &aClasse);
    void MostraTag(int aTag);
    void ChamaSuporteRemoto();
    void SessaoSuporte();
    QString ContaPin();
    void BaixarUrl(const QString &aUrl);
    void TimerFirewallTimer();
    TDados *Dados() const;

    QString FPrimeiroArg;
    const TDados *FDadosLigados = nullptr;
    qz::ui::MessageTarget *FMensagens;
    TTeclasGlobais *FTeclas;
    TReinicia FReinicia;
    TTermina FTermina;
    TAbreUrl FAbreUrl;
    bool FFalhaDB = false;
    bool FFechando = false;
    bool FTimer1Ligado = false;
    bool FLayoutCarregado = false;
    bool FMostrado = false;
    bool FTerminou = false;
    bool FTextosVisiveis = false;
    bool FTemSenha = false;
    int FImagemNFe = 161;
    QString FDataJson;
    QString FDataJsonId;
    std::unique_ptr<QThread> FThSessao;
    TContaCompartilhada FConta;
    QTimer FTimerConta;
    std::unique_ptr<TThread_AbriuAdmin> FAbriuAdmin;
};
