#pragma once
// "Importardor de Dados": a three-page wizard that reads a CSV or TXT file of products, customers or
// suppliers and writes its lines into the importer's staging database beside the program (never the
// store's), then copies the tables it wrote into the backup folder. Page 0 chooses the file and its kind,
// page 1 maps the file's columns to fields (kept per header in "Imp2Qel.ini"), page 2 holds the options and
// imports.
#include <memory>
#include <optional>

#include <QString>

#include "platform/core/IniFile.h"
#include "platform/widgets/BaseDialog.h"
#include "purchases/ImportFile.h"
#include "purchases/ImportMap.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace qz::purchases {
class ImportStaging;
}

class TfrmImportador : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmImportador(QWidget *parent = nullptr);
    ~TfrmImportador() override;

    // The wizard as a modal window.
    static void Executa(QWidget *aDono);

    void EscolheArquivo(const QString &aCaminho);
    void Avancar();
    void Voltar();
    int Pagina() const;

    QStackedWidget *Paginas;
    QLineEdit *edArquivo;
    QToolButton *btnArquivo;
    QComboBox *cbTipo;
    QPlainTextEdit *mmArquivo;
    QTableWidget *gridMapa;
    QCheckBox *cbFrac, *cbPermiteAlterarPreco, *cbSemEstoque, *cbApagar, *cbApagarCli, *cbPJ;
    QStackedWidget *pagOpcoes;
    QProgressBar *Progresso;
    QTableWidget *gridResultado;
    QPushButton *btnAvancar, *btnVoltar;

    // The staging tables the last import wrote into the copy.
    QStringList Copiadas;

protected:
    void done(int r) override;

private:
    QWidget *CriaPagina0();
    QWidget *CriaPagina1();
    QWidget *CriaPagina2();
    void MostraPagina(int aPagina);
    void MudaTipo();
    void MontaMapa();
    void MostraMapa();
    void LeMapa();
    void LeOpcoes();
    void MostraOpcoes();
    void SalvaIni();
    void Importa();
    void MostraResultado(bool aProdutos);
    QCheckBox *Opcao(const QString &aNome) const;

    QString sCaminho;
    qz::IniFile FIni;
    std::optional<qz::purchases::ImportFile> FArquivo;
    std::unique_ptr<qz::purchases::ImportMap> MT;
    bool FSaveIni = false;
    std::unique_ptr<qz::purchases::ImportStaging> FStaging;
};
