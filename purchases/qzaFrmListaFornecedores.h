#pragma once
// A product's suppliers as a column of lines (TFrmPanFor), one of them the principal supplier, no supplier
// twice, and "Adicionar Fornecedor" below. The list keeps nothing in the store: its host loads and saves the
// links.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

class QPushButton;
class QVBoxLayout;
class TFrmPanFor;
class TFrmProduto;

class TFrmListaFornecedores : public QWidget {
    Q_OBJECT
public:
    explicit TFrmListaFornecedores(QWidget *parent = nullptr);
    ~TFrmListaFornecedores() override;

    TFrmPanFor *Add();
    void Clear();
    int Count() const { return int(FItens.size()); }
    TFrmPanFor *Item(int aIndex) const { return FItens.at(size_t(aIndex)); }
    std::int32_t GetFornecedor(int aIndex) const;
    // One line: that line, whatever its supplier; else the last line with the principal supplier, or none.
    TFrmPanFor *FindPadrao() const;
    void FocarPrimeiro();
    int FocusedIndex() const;
    bool AchaFor(std::int32_t aFor) const;
    void Habilitar(bool aEnabled);
    void Update();
    // True when the line has a supplier; otherwise its supplier box takes the focus.
    bool ValidaItem(int aIndex);
    // Right 64; raises EVeltrin while the last line is still empty; then a new line and its picker.
    void Adicionar();
    // The line goes; the focus moves to the line now at its place (or the one before), and when it held the
    // principal supplier the first line's supplier becomes the principal. The last line gone leaves one
    // empty line and no principal.
    void Remove(TFrmPanFor *aPan);

    std::int32_t Padrao() const { return FPadrao; }
    void SetPadrao(std::int32_t aPadrao);
    QString RefPadrao() const;
    void SetRefPadrao(const QString &aRef) { FRefPadrao = aRef; }

    std::function<void()> OnFocusNext;

    // The product editor's suppliers in a list of their own, written back to the editor on OK; true then.
    static bool Pesquisar(TFrmProduto &aProduto);

    QPushButton *btnAdicionar;

private:
    QVBoxLayout *panItens;
    std::vector<TFrmPanFor *> FItens;
    std::int32_t FPadrao = 0;
    QString FRefPadrao;
    bool FHabilitar = true;
    bool FDestroying = false;
};
