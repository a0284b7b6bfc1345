#pragma once
// Label mode of the product list: the message bar that offers "Gerar Etiqueta", the side pane of label lines
// (product and number of labels) and their printing through the terminal's label template and printer.
// Lines come one product at a time, from every product the list shows, or from the items of a stored
// transaction. One per product list, made on first use.
#include <cstdint>

#include <QObject>

#include "platform/db/MemTable.h"

class QFrame;
class QLabel;
class QPushButton;
class TfbProdutos;

namespace qz::widgets {
class DataGrid;
}

class TEtiquetas : public QObject {
    Q_OBJECT
public:
    explicit TEtiquetas(TfbProdutos &aLista);
    ~TEtiquetas() override;

    // The list's own, made when missing.
    static TEtiquetas &Da(TfbProdutos &aLista);

    // "Etiqueta" down or up: the message bar, and the pane while it has lines.
    void SetModo(bool aLigado);
    bool Modo() const { return FModo; }
    // "Gerar Etiqueta": a line for the list's current product, after asking how many.
    void GerarEtiqueta();
    // "Gerar Etiqueta de todos os Produtos": one label of each product the list shows.
    void GerarTodos();
    // A line per item of the stored transaction, its quantity rounded to whole labels.
    void GerarEtq(std::int64_t aTran);
    // "Imprimir Agora - F5": the print dialog, then every label of the lines on the terminal's printer.
    void ImprimirAgora();
    // "Limpar a lista".
    void Limpar();

    // One print record per label, in line order, after aPular blank ones.
    static void MontaImpressao(qz::db::MemTable &aEtq, qz::db::MemTable &aImprimir, int aPular);
    // The lines' labels.
    int TotalEtiquetas();

    qz::db::MemTable mtEtq{QStringLiteral("mtEtq")};
    qz::db::MemTable mtImprimir{QStringLiteral("mtImprimir")};

    QFrame *barEtiqueta;
    QLabel *lbMensagem, *lbAguarde;
    QPushButton *cmGerarEtq, *cmGerarTodos, *cmFechar;
    QFrame *panEtiquetas;
    qz::widgets::DataGrid *gridEtq;
    QLabel *lbTotal;
    QPushButton *cmImprimirAgora, *cmLimpar;

private:
    void AdicionaLinha(std::int64_t aID, const QString &aProduto, int aQuant, bool aPromo);
    void AtualizaPainel();
    void FocaBusca();
    bool PosicionaLinha(int aLinha);

    TfbProdutos &FLista;
    bool FModo = false;
    bool FPainel = false; // the pane shows while it has lines
};

// Fills the product list's label slots.
void RegistraEtiquetas();
