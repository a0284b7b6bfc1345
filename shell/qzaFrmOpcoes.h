#pragma once
// The options dialog: several option pages stacked in one scroll box, their items numbered in turn, saved
// together with one request. A single page runs as its own dialog.
#include <functional>
#include <vector>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TFrmBaseOpcao;

// An option-page class: makes a page owned by the given widget.
using TClasseOpcao = std::function<TFrmBaseOpcao *(QWidget *AOwner)>;

template <class T> TClasseOpcao ClasseOpcao() {
    return [](QWidget *AOwner) -> TFrmBaseOpcao * { return new T(AOwner); };
}

class TFrmOpcoes : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmOpcoes(QWidget *AOwner = nullptr);
    ~TFrmOpcoes() override;

    // True when something was saved.
    static bool Editar(const QString &Titulo, const std::vector<TClasseOpcao> &Paginas, bool Maximizar,
                       QWidget *AOwner = nullptr);

    // Makes and numbers the pages in the scroll box; Editar calls it for two pages or more.
    void Prepara(const QString &Titulo, const std::vector<TClasseOpcao> &Paginas);
    const std::vector<TFrmBaseOpcao *> &Frms() const { return FFrms; }
    bool Salvou() const { return FSalvou; }

    QWidget *panTopo;
    QPushButton *btnOk;
    QPushButton *btCancelar;
    QScrollArea *SB;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnOkClick();

    std::vector<TFrmBaseOpcao *> FFrms; // children of the dialog
    QVBoxLayout *FCaixa;
    bool FAlargou = false;
    bool FSalvou = false;
};
