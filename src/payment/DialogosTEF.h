#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The payment screen's answers to the questions a payment client asks the operator
// through its own events.
namespace DialogosTEF {

// A list of options under Titulo with the extra lines Memo above it; ItemSelecionado
// is the row chosen, untouched when cancelled.
void ExibeMenu(const QString& Titulo, const QStringList& Opcoes, const QStringList& Memo, int& ItemSelecionado);
// One field asked by an input box showing its mask; kind "N" takes numbers only (asked
// again until a number comes or the box is cancelled). Digitado tells that it was confirmed.
void ObtemCampo(const QString& Titulo, const QString& Mascara, QChar Tipo, QString& Resposta, bool& Digitado);

// The Banese administrative function: 1 reprint, 2 administrative transaction,
// 3 movement; untouched when cancelled.
void ObtemFuncaoBanese(int& ItemSelecionado);
// The DTEF card type: 1 credit, 2 debit, 3 voucher, 5 cheque, 10 fleet; untouched when
// cancelled.
void ObtemTipoCartaoDTEF(int& ItemSelecionado);

}  // namespace DialogosTEF
