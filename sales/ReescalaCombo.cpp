/*
 * Rescales the children of a kit in place after the parent's quantity has changed: with the parent
 * going from 2 to 5, a child of 4 becomes 10.
 */
#include "sales/ReescalaCombo.h"

#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "sales/TotalLinha.h"

void ReescalaFilhosCombo(TqzItensMovEst &aItens, const TqzItemMovEst &aPai, double aQuantAnt, int aTipoTran,
                         bool aSAT) {
    if (!aPai.imComboPai || aQuantAnt <= 0 || aQuantAnt == aPai.imQuant) return;
    for (int i = 0; i < aItens.Count(); ++i) {
        TqzItemMovEst *filho = aItens.GetItem(i);
        if (filho == &aPai || !filho->imComboFilho || !filho->Filho(aPai)) continue;
        // Four decimals, as a child's quantity is made at launch, so 3 × 0.3333 doubled is 1.9998.
        filho->imQuant = ArredondaDecimais(4, filho->imQuant / aQuantAnt * aPai.imQuant);
        // Priced after imQuant is updated, since the total uses the new quantity; the unit price
        // stays.
        filho->imTotalSemDesc = TotalLinha(aTipoTran, aSAT, filho->imQuant, filho->imUnitario);
    }
}
