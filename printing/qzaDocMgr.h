#pragma once
// The template manager: a modal window over the print templates of one document type. In pick mode it is a
// three-step wizard (choose a template on its paper tab, its store parameters, its preview) that ends with
// the chosen template; manager mode adds the authoring commands. Made for one Run, it frees itself when it
// closes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/db/Table.h"
#include "platform/ui/MessageTarget.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class TFrmGMParam;
namespace qz::report {
class Report;
class ReportPreview;
} // namespace qz::report

class TFrmDocMgr;

// What the manager reaches in the template sync and in its manager mode. An empty slot reached by the window
// on its own writes one debug line; one reached by the user's click says what is missing.
struct TGanchosDocMgr {
    // Starts a background sync unless one runs; it posts 1025 to the handle when it starts and ends, and
    // 1024 when its work is done.
    std::function<void(qz::ui::MessageHandle aJanela, bool aForce)> IniciaDocSync;
    std::function<bool()> DocSyncRodando;
    // Manager mode: its toolbar (type selector and the authoring commands) built into the window.
    std::function<void(TFrmDocMgr &aJanela)> MontaGerenciador;
    // The links under the list: a customised copy of the focused template designed, and the deletion of a
    // customised one.
    std::function<void(TFrmDocMgr &aJanela)> Personalizar;
    std::function<void(TFrmDocMgr &aJanela)> ExcluiPersonalizado;
};
TGanchosDocMgr &GanchosDocMgr();

class TFrmDocMgr : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmDocMgr(QWidget *parent = nullptr);
    ~TFrmDocMgr() override;

    // Lists the templates of aTipo on the paper tab of aDoc (aBobina when aDoc names none), and shows the
    // window modally; the window is gone when it returns. True when the wizard was finished: aDoc then holds
    // the chosen UID; otherwise aDoc is left as it was.
    bool Run(bool aBobina, std::uint8_t aTipo, QString &aDoc, bool aDocManager);

    // The filter text of the list: the type, the program release outside manager mode and, with the language
    // box ticked, the language (only while the links are hidden) and the store country.
    static QString TextoFiltro(std::uint8_t aTipo, int aRelease, bool aDocManager, bool aLinksVisiveis,
                               bool aSoLingua, bool aLinguaPT, const QString &aLang, const QString &aPais);
    // Re-reads the list for the type, paper tab, search text and language box; the focused row stays when it
    // is still listed.
    void Filtra();

    // The wizard's buttons.
    void Avancar();
    void Voltar();

    std::uint8_t Tipo() const { return FTipo; }
    bool DocManager() const { return FDocManager; }
    // The UID of the focused row; empty on an empty list.
    QString DocAtual() const;
    // Focuses the row of the UID when it is listed.
    bool SelecionaDoc(const QString &aUID);
    qz::db::Table &Cursor() { return tDoc; }
    // The temporary template file of the focused row ("<UID>.fr3" in a folder of this window).
    QString ArquivoTemp() const;

    QTabBar *tabPapel;
    QLineEdit *edBusca;
    QCheckBox *cbLangFilter;
    QListWidget *lvDocs;
    QLabel *imgExemplo;
    QLabel *lkPersonalizar;
    QLabel *lkExcluir;
    QLabel *lbBaixando;
    QPushButton *btnBaixar;
    QStackedWidget *Paginas;
    QLabel *lbPasso1;
    QLabel *lbPasso2;
    QLabel *lbPasso3;
    QLabel *lbAvisoPreview;
    QPushButton *btnVoltar;
    QPushButton *btnAvancar;

    TFrmGMParam *Params() const { return FParams; }
    qz::report::ReportPreview *Preview() const { return FPreview; }
    const QStringList &ParamsStr() const { return FParamsStr; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montaPagina0(QWidget *aPagina);
    void filtraLista();
    // The paper tab of aDoc (else aBobina), the list and aDoc's row focused.
    void abreNoDoc(bool aBobina, const QString &aDoc);
    void mudaPapel(int aTab);
    void mudaLangFilter();
    void mostraExemplo();
    void atualizaIndicador();
    void recebe(qz::ui::Message &aMsg);
    // Puts the cursor on the focused row; false on an empty list.
    bool posicionaAtual();
    QString nomeAtual() const;
    // Writes the current row's Doc to ArquivoTemp(); its name.
    QString gravaTemp();
    void carregaParams();
    void vaiPara(int aPagina);
    void criaPreview();
    void liberaPreview();
    // True when the parameters were saved or nothing needed it; a failure is shown and keeps the page.
    bool salvaParams();
    void clicaLink(const std::function<void(TFrmDocMgr &)> &aGancho, const QString &aFuncao);

    std::uint8_t FTipo = 0;
    bool FDocManager = false;
    bool FLoading = true;
    bool FFiltrando = false;
    int FPapel = 0;
    std::array<QString, 2> FSaveDoc;
    QStringList FParamsStr;
    QString FPrefixoPreview = QStringLiteral("3. ");
    QString *FEscolhido = nullptr;

    qz::db::Table tDoc;
    QTemporaryDir FPasta;
    TFrmGMParam *FParams = nullptr;
    qz::report::ReportPreview *FPreview = nullptr;
    std::unique_ptr<qz::report::Report> FRep;
    QWidget *tsPreview = nullptr;
    QTimer *FTimerSync = nullptr;
    qz::ui::MessageTarget FMensagens;
};
