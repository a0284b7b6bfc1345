#pragma once
// Which buttons, columns and pages of the sales list are shown and enabled, from the page shown, the focused
// row's fiscal status and the user's rights. Pure, so that each combination can be checked without a window.
#include <cstdint>
#include <functional>

#include <QString>

struct TEntradaBotoes {
    int Pagina = 0;    // the page indexes of the sales list
    bool Vazio = true; // the page's dataset has no current row
    bool Resumido = true;
    // Fiscal issuing on in a Brazilian store; its active document.
    bool NFAtivo = false;
    bool NFCeAtivo = false;
    bool NFeAtivo = false;
    bool SAT = false;
    int StatusNFE = 0; // of the focused row
    int TipoNFE = 0;   // 1 NFC-e, 2 CF-e SAT, 3 NF-e
    bool Japao = false;
    bool Brasil = false;
    bool NavegadorOk = false; // the embedded browser can start
    bool MostrarFin = true;
    bool MostrarComissao = true;
    std::function<bool(int aDireito)> TemDireito;
};

struct TBotaoVendas {
    bool Visivel = false;
    bool Habilitado = false;
    QString Caption;
};

struct TEstadoBotoes {
    TBotaoVendas VendaCaixa, Novo, Cancelar, ImpRecibo, ImpPedido, Danfe, Email, Ryoshusho, Pagamento,
        SoCaixaAtual, TodosCaixas, OpMostrarFin, OpMostrarComissao;
    bool ColunasFin = false;      // "Lucro", "Custo"
    bool ColunasComissao = false; // "Comissão %", "Calc.Comissão", "Valor Comissão"
    bool PaginaVendas = false;    // the sales sheet: needs one of the two scopes
    bool Paginas = false;         // the page control: rights 68, 69 or 70
    bool PaginaLinks = false;     // the payment links: a usable browser in a Brazilian store
};

// The fiscal print button's caption for a document kind: "Imprimir NFC-e", "Imprimir CF-e", "Imprimir NF-e";
// empty for any other kind.
QString CaptionDanfe(int aTipoNFE);

TEstadoBotoes AjustaBotoes(const TEntradaBotoes &e);
