#pragma once

#include "ZIVoTEFDCliSiTef.h"

// The payment screen's answers to the SiTef client's menus and fields.
namespace DialogosCliSiTef {

// The options under Titulo in a list; "Voltar" sets VoltarMenu, cancelling leaves
// ItemSelecionado at -1 (the library then cancels).
void ExibeMenu(const QString& Titulo, const QStringList& Opcoes, int& ItemSelecionado, bool& VoltarMenu);
// One field asked with an input box, the automatic answer as its default; cancelling
// clears Digitado.
void ObtemCampo(const QString& Titulo, int TamanhoMinimo, int TamanhoMaximo, int TipoCampo,
                TZIVoTEFDCliSiTefOperacaoCampo Operacao, QString& Resposta, bool& Digitado, bool& VoltarMenu);

}  // namespace DialogosCliSiTef
