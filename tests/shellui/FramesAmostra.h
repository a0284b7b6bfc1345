#pragma once
// Sample frames for the framework tests. Each counts what the framework makes it do.
#include <thread>
#include <vector>

#include "platform/widgets/DataGrid.h"
#include "shell/FormManager.h"
#include "shell/ufmFormBase.h"

namespace qz::widgets {
class PageControl;
}

// A list with one grid of five sales.
class TfbAmostra : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbAmostra(QWidget *AOwner);
    static QString Descricao() { return QStringLiteral("Amostra"); }
    static bool GetOperacoes(int AIDOper, QString &ADescricao);

    void FiltraDados() override { ++Filtragens; }
    void AtualizaDireitos() override;
    void AjustaOperacao() override { ++Ajustes; }
    bool IncludeGridNameLayout() override { return IncluiNomeGrid; }

    qz::widgets::DataGrid *gridAmostra;
    int Filtragens = 0;
    int Direitos = 0;
    int Ajustes = 0;
    std::vector<std::thread::id> ThreadsDireitos;

    static int Criados;
    static bool IncluiNomeGrid;
};

// A frame that does not keep its instance when another is shown (under hidden tabs).
class TfbOutro : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbOutro(QWidget *AOwner) : TFrmBase(AOwner) { setObjectName(QStringLiteral("fbOutro")); }
    static QString Descricao() { return QStringLiteral("Outro"); }
    void AfterConstruction() override {
        TFrmBase::AfterConstruction();
        SetCacheInstance(Guarda);
    }
    void FiltraDados() override { ++Filtragens; }

    int Filtragens = 0;
    static bool Guarda;
};

class TfbSemGrid : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbSemGrid(QWidget *AOwner) : TFrmBase(AOwner) { setObjectName(QStringLiteral("fbSemGrid")); }
    static QString Descricao() { return QStringLiteral("Sem grid"); }
    void AtualizaDireitos() override {
        TFrmBase::AtualizaDireitos();
        ++Direitos;
    }
    int Direitos = 0;
};

// Never registered.
class TfbNaoRegistrado : public TFrmBase {
    Q_OBJECT
public:
    using TFrmBase::TFrmBase;
    static QString Descricao() { return QStringLiteral("Não registrado"); }
};

class TfbFilho : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbFilho(QWidget *AOwner);
    static QString Descricao() { return QStringLiteral("Filho"); }
    void AtualizaDireitos() override {
        TFrmBase::AtualizaDireitos();
        ++Direitos;
    }
    qz::widgets::DataGrid *gridFilho;
    int Direitos = 0;
};

// A frame with a manager of its own (visible tabs) that hosts TfbFilho.
class TfbPai : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbPai(QWidget *AOwner);
    static QString Descricao() { return QStringLiteral("Pai"); }

    qz::widgets::DataGrid *gridPai;
    qz::widgets::PageControl *Paginas;
    TFormManager *FM;
};
