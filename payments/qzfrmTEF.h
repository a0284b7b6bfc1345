#pragma once
// "Transferência Eletrônica de Fundos (TEF)": the card operations of TEF_Tran, newest first, with the number
// and fiscal document of the sale each paid; cancel an approved operation through the TEF client, run its
// administrative operations, reprint vouchers, open the TEF options. While TEF is off and no operation was
// ever recorded, a page explains TEF and offers to turn it on. Rights: 107 to act, 108 to see the list, 109
// for the options.
#include <optional>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "shell/ufmFormBase.h"

class QLabel;
class QStackedWidget;

class TfrmTEF : public TFrmBase {
    Q_OBJECT
public:
    explicit TfrmTEF(QWidget *AOwner = nullptr);
    ~TfrmTEF() override;

    static QString Descricao() { return QStringLiteral("Transferência Eletrônica de Fundos (TEF)"); }

    void FiltraDados() override;
    void Refresh() override;
    void AtualizaDireitos() override;
    void cmImprimirClick() override;

    void cmCancelarClick();
    void cmOperADMClick();
    void cmCfgClick();
    void cmAtivarTefClick();

    // The operation the grid stands on, read from TEF_Tran.
    struct Operacao {
        std::int64_t ID = 0;
        QString UID;
        int StatusOper = 0;
        int TipoOper = 0;
        bool Cancelado = false;
        qz::Currency valorVenda, valorAdm;
        QString IndiceBandeira, HrComp, NSU;
        qz::DateTime DtComp;
    };
    std::optional<Operacao> OperacaoAtual();
    // The grid on the operation of that ID (false when it is not listed).
    bool VaiPara(std::int64_t aID);

    QStackedWidget *pcTEF;
    QWidget *tsLista;
    QWidget *tsInativo;
    qz::widgets::DataGrid *gridTEF;
    QLabel *lbExplicacao;
    QLabel *lbSemDireito;
    QToolButton *cmCancelar;
    QToolButton *cmOperADM;
    QToolButton *cmAtivarTef;

private:
    void CarregaGrid();
    // The voucher of the operation: its copies, or its cancellation voucher for a cancelled one and a
    // cancellation of the client's own.
    void ImprimeComprovante(const Operacao &aOper);

    // The operation whose cancellation voucher is to print.
    QString aUID;
};
