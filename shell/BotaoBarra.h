#pragma once
// A command bar's button shows and hides through its place in the bar (a hidden button alone comes back
// when the bar lays itself out again).
class QToolButton;

void MostraBotaoBarra(QToolButton *Botao, bool Visivel);
bool BotaoBarraVisivel(const QToolButton *Botao);
