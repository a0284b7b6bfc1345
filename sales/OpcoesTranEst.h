#pragma once
// "Opções para Transações de Estoque": the stock transactions list's option pages in one dialog (receipts,
// quick registration, duplicate codes, sale without stock, scale barcode, commission, after-sale screen); the
// sale receipt page comes first while fiscal issuing is off.
class QWidget;

void EditaOpcoesTranEst(QWidget *aOwner = nullptr);
