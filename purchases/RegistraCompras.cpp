/*
 * Connects the purchase screens to the rest of the program by storing functions in slots that
 * other modules own and call later. Some slots call a screen's function directly, some build a
 * dialog on the stack for one call, and the tax code pickers borrow a pooled form through
 * TaxPickerLoan. The slots that work on a product form read its fields or record, pass local
 * copies to the screen and write them back only when it reports success.
 */
#include "purchases/RegistraCompras.h"

#include "customers/qzaFrmEditContato.h"
#include "platform/db/MemTable.h"
#include "products/GanchosProdutos.h"
#include "products/qzaFrmPesqFor.h"
#include "products/qzaFrmProduto.h"
#include "purchases/qzaFrmBRTribPesq.h"
#include "purchases/qzaFrmCESTPesq.h"
#include "purchases/qzaFrmCadFornecedor.h"
#include "purchases/qzaFrmDevForCompleta.h"
#include "purchases/qzaFrmImportador.h"
#include "purchases/qzaFrmLeArquivo.h"
#include "purchases/qzaFrmLeXML.h"
#include "purchases/qzaFrmListaFornecedores.h"
#include "purchases/qzaFrmMVAPauta.h"
#include "purchases/qzaFrmModoCompra.h"
#include "purchases/qzaFrmModoDevFor.h"
#include "purchases/qzaFrmNCMEdit.h"
#include "purchases/qzaFrmNCMPesq.h"
#include "purchases/qzaFrmPesqDadosFiscais.h"
#include "purchases/qzaFrmTaxPesq.h"
#include "purchases/qzafbFornecedores.h"
#include "purchases/qzafbTax.h"
#include "purchases/qzafbTributacoes.h"
#include "purchases/qzafrmDadosItemOutrasEntradas.h"
#include "purchases/qzafrmDadosItemOutrasSaidas.h"
#include "purchases/qzafrmInfPedCompra.h"
#include "sales/GanchosVendas.h"
#include "sales/qzaPanVendaProd3.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

#include <QApplication>
#include <QLineEdit>

void RegistraCompras() {
    TFrmPesqFor::NovoFornecedor() = [](QWidget *aDono, const TqzEmitenteNFe *aEmit) {
        return TFrmCadFornecedor::Novo(aDono, aEmit);
    };
    TFrmEditContato::TFrmCadFornecedor_Editar() = [](std::int32_t aID, QWidget *aDono) {
        return TFrmCadFornecedor::Editar(aID, aDono);
    };
    // The text is the key of the registration, so it has to stay the same as the one used to look
    // the frame up.
    FramesPri::Registra(QStringLiteral("TfbFornecedores"), ClasseFrm<TfbFornecedores>());
    TFrmProduto::Ganchos().TFrmListaFornecedores_Pesquisar = [](TFrmProduto &aProduto) {
        TFrmListaFornecedores::Pesquisar(aProduto);
    };
    // No screen is created here: the slot hands out the address of what ClasseFrm yields, as Taxas
    // and TributacaoBR do below.
    GanchosProdutos().Fornecedores = [] { return &ClasseFrm<TfbFornecedores>(); };
    GanchosPri().Importador = [](QWidget *aDono) { TfrmImportador::Executa(aDono); };
    GanchosVendas().AbreXMLCompra = [](TFrmME2 &aEditor) { TFrmLeXML::AbreNoEditor(aEditor); };
    GanchosVendas().AbreArquivoTransf = [](TFrmME2 &aEditor) { TFrmLeArquivo::AbreNoEditor(aEditor); };
    DialogosDados().TFrmModoCompra_ObtemOpcao = &TFrmModoCompra::ObtemOpcao;
    DialogosDados().TFrmModoDevFor_ObtemOpcao = &TFrmModoDevFor::ObtemOpcao;
    DialogosDados().TfrmDevForCompleta_emitirNF = &TfrmDevForCompleta::emitirNF;
    GanchosPanVenda().TFrmPesqDadosFiscais_ObtemDadosFiscais = &TFrmPesqDadosFiscais::ObtemDadosFiscais;
    // Read again only to record the note's fiscal data: a note already entered is no reason to stop.
    TFrmPesqDadosFiscais::AdicionaXML() = [](QWidget *aDono) {
        TFrmLeXML f(aDono);
        // Has to be set before runModal(), because the form is shown and destroyed within this
        // call.
        f.IgnoraCompraAnt = true;
        f.runModal();
    };
    TFrmProduto::Ganchos().TFrmCESTPesq_Pesquisar = [](TFrmProduto &aProduto) {
        // A code that is not a number stands for no NCM.
        const std::uint32_t ncm = aProduto.edNCM->text().trimmed().toUInt();
        // toUInt() gives 0 for empty or non-numeric text, so 0 means no code on the way in and
        // empties the field on the way out. For example "2804400" is read as 2804400, but
        // "28.044.00" as 0.
        std::uint32_t cest = aProduto.edCEST->text().trimmed().toUInt();
        // The loan opens the picker's cursor here and gives the form back when the lambda ends,
        // whether the search is confirmed, cancelled or left by an exception.
        TaxPickerLoan<TFrmCESTPesq> f;
        if (f->Pesquisar(cest, ncm, &aProduto))
            aProduto.edCEST->setText(cest ? QString::number(cest) : QString());
    };
    // The dialog receives the caller's own references, so what it writes to them reaches the
    // caller directly. The slot carries no owner, hence the active window.
    GanchosPanVenda().TfrmInfPedCompra_ObtemDados = [](QString &xPedido, int &iItem) {
        TfrmInfPedCompra dlg(QApplication::activeWindow());
        return dlg.ObtemDados(xPedido, iItem);
    };
    GanchosPanVenda().TfrmDadosItemOutrasEntradas_ObtemDadosFiscais =
        [](QStringList &aLinhas, QStringList &aUltimas, qz::Currency aValor) {
            TfrmDadosItemOutrasEntradas dlg(QApplication::activeWindow());
            return dlg.ObtemDadosFiscais(aLinhas, aUltimas, aValor);
        };
    GanchosPanVenda().TfrmDadosItemOutrasSaidas_ObtemDadosFiscais =
        [](QStringList &aLinhas, QStringList &aUltimas, qz::Currency aValor) {
            TfrmDadosItemOutrasSaidas dlg(QApplication::activeWindow());
            return dlg.ObtemDadosFiscais(aLinhas, aUltimas, aValor);
        };
    TFrmProduto::Ganchos().TFrmNCMPesq_Pesquisar = [](TFrmProduto &aProduto) {
        // The code stays text, so the leading zero of one such as "01012100" is not lost in a
        // number conversion. The picker also needs ex as an argument, but only codigo is copied to
        // the form.
        QString codigo = aProduto.edNCM->text().trimmed(), ex;
        TaxPickerLoan<TFrmNCMPesq> f;
        if (f->Pesquisar(codigo, ex, &aProduto)) aProduto.edNCM->setText(codigo);
    };
    TFrmProduto::Ganchos().TFrmTaxPesq_Pesquisar = [](QWidget *aOwner,
                                                      std::uint32_t aTaxId) -> std::optional<std::uint32_t> {
        TaxPickerLoan<TFrmTaxPesq> f;
        // nullopt stands for a search that was not confirmed, which keeps it apart from a
        // confirmed code of 0.
        if (!f->Pesquisar(aTaxId, aOwner)) return std::nullopt;
        return aTaxId;
    };
    GanchosProdutos().Taxas = [] { return &ClasseFrm<TfbTax>(); };
    TFrmProduto::Ganchos().TFrmBRTribPesq_Pesquisar = [](TFrmProduto &aProduto) {
        // As with the CEST, text that is not a number becomes 0; the id itself is 16 bits wide.
        auto id = std::uint16_t(aProduto.edBrTrib->text().trimmed().toUInt());
        TaxPickerLoan<TFrmBRTribPesq> f;
        if (!f->Pesquisar(id, &aProduto)) return;
        aProduto.edBrTrib->setText(id ? QString::number(id) : QString());
        // Called only after the field holds the new id; a cancelled search has already returned
        // and leaves the form untouched.
        aProduto.AtualizaFiscal();
    };
    GanchosProdutos().TributacaoBR = [] { return &ClasseFrm<TfbTributacoes>(); };
    GanchosPanVenda().TFrmNCMEdit_ObtemNCM = [](std::uint32_t aProduto, bool aVenda) {
        TFrmNCMEdit dlg(QApplication::activeWindow());
        return dlg.ObtemNCM(aProduto, aVenda);
    };
    TFrmProduto::Ganchos().TFrmMVAPauta_Editar = [](TFrmProduto &aProduto) {
        // The three values are edited as local copies, so cancelling leaves the product's record
        // as it was.
        qz::db::MemTable &mt = aProduto.Registro();
        QString mva = mt.field(QStringLiteral("MVA")).asString();
        QString pauta = mt.field(QStringLiteral("Pauta")).asString();
        const auto campoModo = mt.field(QStringLiteral("modST"));
        std::optional<int> modo;
        // A null modST and a modST of 0 both reach the editor as no mode, while any other number
        // is passed on as it is.
        if (!campoModo.isNull() && campoModo.asInt() != 0) modo = campoModo.asInt();
        if (!TFrmMVAPauta::Editar(mva, pauta, modo, &aProduto)) return;
        mt.field(QStringLiteral("MVA")).setString(mva);
        mt.field(QStringLiteral("Pauta")).setString(pauta);
        // Needs a value in modo: a confirmed edit has to leave one there even when it started with
        // none.
        mt.field(QStringLiteral("modST")).setInt(*modo);
        aProduto.AtualizaFiscal();
    };
}
