#include "purchases/RegistraCompras.h"

#include "customers/qzaFrmEditContato.h"
#include "products/GanchosProdutos.h"
#include "products/qzaFrmPesqFor.h"
#include "products/qzaFrmProduto.h"
#include "purchases/qzaFrmCadFornecedor.h"
#include "purchases/qzaFrmImportador.h"
#include "purchases/qzaFrmLeXML.h"
#include "purchases/qzaFrmDevForCompleta.h"
#include "purchases/qzaFrmLeArquivo.h"
#include "purchases/qzaFrmListaFornecedores.h"
#include "purchases/qzaFrmModoCompra.h"
#include "purchases/qzaFrmModoDevFor.h"
#include "purchases/qzaFrmPesqDadosFiscais.h"
#include "purchases/qzafbFornecedores.h"
#include "sales/GanchosVendas.h"
#include "sales/qzaPanVendaProd3.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

void RegistraCompras() {
    TFrmPesqFor::NovoFornecedor() = [](QWidget *aDono, const TqzEmitenteNFe *aEmit) {
        return TFrmCadFornecedor::Novo(aDono, aEmit);
    };
    TFrmEditContato::TFrmCadFornecedor_Editar() = [](std::int32_t aID, QWidget *aDono) {
        return TFrmCadFornecedor::Editar(aID, aDono);
    };
    FramesPri::Registra(QStringLiteral("TfbFornecedores"), ClasseFrm<TfbFornecedores>());
    TFrmProduto::Ganchos().TFrmListaFornecedores_Pesquisar = [](TFrmProduto &aProduto) {
        TFrmListaFornecedores::Pesquisar(aProduto);
    };
    GanchosProdutos().Fornecedores = [] { return &ClasseFrm<TfbFornecedores>(); };
    GanchosPri().Importador = [](QWidget *aDono) { TfrmImportador::Executa(aDono); };
    GanchosVendas().AbreXMLCompra = [](TFrmME2 &aEditor) { TFrmLeXML::AbreNoEditor(aEditor); };
    GanchosVendas().AbreArquivoTransf = [](TFrmME2 &aEditor) { TFrmLeArquivo::AbreNoEditor(aEditor); };
    DialogosDados().TFrmModoCompra_ObtemOpcao = &TFrmModoCompra::ObtemOpcao;
    DialogosDados().TFrmModoDevFor_ObtemOpcao = &TFrmModoDevFor::ObtemOpcao;
    DialogosDados().TfrmDevForCompleta_emitirNF = &TfrmDevForCompleta::emitirNF;
    GanchosPanVenda().TFrmPesqDadosFiscais_ObtemDadosFiscais = &TFrmPesqDadosFiscais::ObtemDadosFiscais;
}
