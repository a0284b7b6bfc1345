#pragma once
// The shared tables of the main data module, each on its table with the index it keeps at rest (and its
// filter), all on the module's session. AbreDB opens them in its order.
#include <QString>

#include "platform/db/Query.h"
#include "platform/db/Table.h"

struct TTabelasDados {
    explicit TTabelasDados(qz::db::Database &db);
    TTabelasDados(const TTabelasDados &) = delete;
    TTabelasDados &operator=(const TTabelasDados &) = delete;

    // The computed fields of NFCONFIG and NCM, on every row read.
    static void tNFConfigCalcFields(qz::db::Table &T);
    static void tbNCMCalcFields(qz::db::Table &T);

    qz::db::Table tCCE;
    qz::db::Table tInutRej;
    qz::db::Table tbMarca;
    qz::db::Table tbTipoTranEst;
    qz::db::Table tbTipoTranCx;
    qz::db::Table tbTipoTran;
    qz::db::Table tbTipoTranEst_SemFiltro;
    qz::db::Table tbBRTrib_Tipo;
    qz::db::Table tbCli;
    qz::db::Table tFor;
    qz::db::Table tTipo;
    qz::db::Table tBol3;
    qz::db::Table tbPro;
    qz::db::Table tbTran;
    qz::db::Table tbMovEst;
    qz::db::Table tbConfig;
    qz::db::Table tbEnd;
    qz::db::Table tbLayout;
    qz::db::Table tbCaixa;
    qz::db::Table tbIC;
    qz::db::Table tbEspecie;
    qz::db::Table tbDoc;
    qz::db::Table tBrTrib;
    qz::db::Table tbNFE;
    qz::db::Table tbNCM;
    qz::db::Table tbMun;
    qz::db::Table tbCest;
    qz::db::Table tTiluza;
    qz::db::Table tbTerm;
    qz::db::Table tNFConfig;
    qz::db::Table tTax;
    qz::db::Table tTaxItens;
    qz::db::Table tQelAppPref_;
    qz::db::Table tCFOP;
    // The active carriers and deliverers; LoadTransp opens it and keeps it ranged on them.
    qz::db::Table tbTransp;
    // Opened by the screens that use them.
    qz::db::Table tbCliSel;
    qz::db::Table tClientes;
    qz::db::Table tTran2;
    qz::db::Table tAuxTran;
    qz::db::Table tbNFe2;
    qz::db::Table tProd;
    qz::db::Table tMovEst;
    qz::db::Table tbCategoria;
    qz::db::Table tProdFornec;
    qz::db::Table tProdFor;
    qz::db::Table tCoresGrid;
    qz::db::Table tXmlCompra;
    qz::db::Table tTEFTran;
    qz::db::Table tPagEsp;
    qz::db::Table tConfig;
    qz::db::Table tDepartamentos;
    qz::db::Query Q;
    qz::db::Query qEspecie;
};
