#pragma once
// A kit parent's quantity changed: its children follow, each keeping its share of one kit, and each child's
// total is priced again by the one line-total rule.
class TqzItemMovEst;
class TqzItensMovEst;

// aQuantAnt: the parent's quantity before the change. Nothing changes when it is the same, or not above zero
// (there is then no share to scale from). aSAT: a SAT fiscal device is in use.
void ReescalaFilhosCombo(TqzItensMovEst &aItens, const TqzItemMovEst &aPai, double aQuantAnt, int aTipoTran,
                         bool aSAT);
