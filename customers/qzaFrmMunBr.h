#pragma once
// "Selecione um Município": one Brazilian municipality of a state, found by the start of its name (the box
// proposes the rest of the first match) or of its IBGE code. The caller reads the chosen row's name and state
// afterwards.
#include <vector>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFrmMunPesq : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmMunPesq(QWidget *parent = nullptr);

    // False when cancelled (aCodigo untouched); true when confirmed, aCodigo then the chosen row's code
    // (empty when none). With aEditUF the user may change the state.
    bool Pesquisar(const QString &aUF, QString &aCodigo, bool aEditUF);
    // The current row's name and state.
    QString TabNome() const;
    QString TabUF() const;

    // The 27 state codes, as the state boxes list them.
    static const QStringList &UFs();

    QLineEdit *edBusca;
    QLabel *lbDica;
    QComboBox *edUF;
    QPushButton *btnOk;
    QTableWidget *Grid;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TMun {
        QString Codigo;
        QString Nome;
        QString UF;
    };
    enum TBuscaPor { bpNome = 0, bpCodigo = 1 };

    // The state's rows whose code or name starts with the text (case and accents aside); the whole state by
    // name when it is empty. Whether a row is current afterwards.
    bool procurar();
    void mostra(const std::vector<TMun> &aLinhas);
    void edBuscaEditado(const QString &aTexto);
    bool teclaBusca(QKeyEvent *aTecla);
    void mostraLinhaNaBusca(int aSelIni, bool aTinhaSelecao, bool aVazia);
    void linhaAtualMudou();
    void btnOkClick();
    const TMun *atual() const;

    std::vector<TMun> FEstado; // every municipality of the state in the box, by code
    QString FUFCarregada;
    std::vector<TMun> FLinhas;
    TBuscaPor FBuscaPor = bpCodigo;
    bool FUpdating = false;
    QString FSave;
    bool FEntrou = false;
    QString FCodigo;
};
