#pragma once
// The store's payment kinds and the largest change handed back, on one option page. Kinds are edited on a
// private copy and sent to the store server one by one; payment-link kinds are never shown here.
#include <memory>
#include <vector>

#include "shell/qzaFrmBaseOpcao.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TqzEspecie;
class TqzEspecies;

class TFrmConfigEspecies : public TFrmBaseOpcao {
    Q_OBJECT
public:
    enum TColuna { TVImg, TVNome, TVTroco, TVCred, TVTPag, tvTEF, tvParcelamento, TVInativo, NumColunas };

    explicit TFrmConfigEspecies(QWidget *AOwner = nullptr);
    ~TFrmConfigEspecies() override;

    // The page alone as a dialog; the fiscal column shows when asked or when a fiscal document is on.
    static bool Mostrar(bool aShowTPag, bool aFocarTrocoMax);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 2; }

    void cmNovo();
    void cmEditar();
    void cmAtivarInativar();

    QLabel *lbMeios;
    QTableWidget *TV;
    QPushButton *btnNovo;
    QPushButton *btnEditar;
    QPushButton *btnAtivar;
    QLabel *lbTrocoMax;
    QDoubleSpinBox *edTrocoMax;

private:
    void SetMostraTPag(bool aMostra);
    void AdicionaLinha(TqzEspecie &e);
    void MostraLinha(int aLinha);
    bool LinhaDifere(int aLinha) const;
    // Row values into the kind; a shown but empty fiscal code raises the refusal.
    void AplicaLinha(int aLinha);
    int LinhaFocada() const;
    static bool Permitido();

    std::unique_ptr<TqzEspecies> Itens;
    std::vector<TqzEspecie *> FObjs;
    bool FMostraTPag = false;
};
