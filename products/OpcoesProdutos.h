#pragma once
// "Opções para Produtos": the product list's option pages in one dialog (automatic code length, quick
// registration, duplicate codes, automatic price, scale barcode). When the automatic code length changed,
// every product's code is rewritten to it. True when something was saved.
class QWidget;

bool OpcoesProdutos(QWidget *aOwner = nullptr);
