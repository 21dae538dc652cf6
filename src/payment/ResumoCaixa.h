#pragma once

#include "Currency.h"

#include <QStringList>

class QStandardItemModel;
class TZIVoECF;
struct TMovimentoVO;

// The closing report of a cash movement and its summary per payment type, shared by the
// closing screen, the reprint of a closed movement and the cash conference.
namespace ResumoCaixa {

// The summary's columns: TIPO_PAGAMENTO (text), CALCULADO, DECLARADO and DIFERENCA
// (CALCULADO minus DECLARADO) as floating values; each amount cell also keeps the exact
// amount (Currency raw ten-thousandths) under Qt::UserRole.
enum { rsTIPO_PAGAMENTO, rsCALCULADO, rsDECLARADO, rsDIFERENCA, rsCOLUNAS };
void PreparaModelo(QStandardItemModel& Resumo);

// Empties Resumo and fills it from the movement's payments of sales not cancelled
// (CALCULADO) and its declared amounts (DECLARADO), one row per description compared
// without regard to case, in the order met. Answers the cash amount: the sum of the
// calculated rows whose description contains "DINHEIRO" (upper case). A list that
// cannot be read counts as empty.
Currency Monta(QStandardItemModel& Resumo, int IdMovimento);

// The value x with thousands and two decimals, padded on the left to 13.
QString Valor13(Currency Valor);

// Header lines: "=" x 48, the title, and after one blank line (nullptr marks it: see
// Imprime) the dates, desk and operator, movement, "=" x 48 and one blank line.
QStringList Cabecalho(const TMovimentoVO& Movimento, const QString& Titulo);
// SUPRIMENTO to CANCELADO: the movement's top-ups, withdrawals, sales (TotalVenda),
// discounts, surcharges and cancelled coupons, as ECF_MOVIMENTO keeps them.
QStringList Totais(const TMovimentoVO& Movimento);
// Three blank lines, the "VALOR" header, one line per summary row (description cut and
// padded to 35, CALCULADO padded to 11; the DINHEIRO rows less the change of the sales
// not cancelled), "=" x 48, "SALDO EM CAIXA......:" with the cash amount plus the
// top-ups minus the withdrawals and that change, "=" x 48. Declared amounts are not
// printed and do not enter the balance.
QStringList Resumo(const QStandardItemModel& Resumo, Currency Dinheiro, const TMovimentoVO& Movimento);
// The count of the closing: a title line, then one line per summary row with its
// description cut and padded to 15 and three amounts padded to 11: the expected amount
// (the row's value as Resumo prints it; the first row whose description contains
// "DINHEIRO" also takes the top-ups less the withdrawals, so that it is the cash the
// drawer should hold), the amount counted (DECLARADO) and the difference, counted less
// expected (negative: missing); then the totals of the three and "=" x 48.
QStringList Contagem(const QStandardItemModel& Resumo, const TMovimentoVO& Movimento);

// The products sold in the movement (items not cancelled, grouped by GTIN, description
// and unit value, ordered by description): the header and three lines per group, each
// cut to 47 characters. A failing query raises.
QStringList Produtos(int IdMovimento);

// A blank printed line inside the lists above.
inline const QString LinhaEmBranco = QStringLiteral("\n");
// Sends the lines to the open management report (Windows-1252); a blank line through
// PulaLinhas.
void Imprime(TZIVoECF& Ecf, const QStringList& Linhas);

// The report's end shared by the conference and the reprint: Linhas, then the summary
// of Movimento (filled into Resumo), with ComContagem its count, and four blank lines,
// printed; the report closed.
void ImprimeComResumo(TZIVoECF& Ecf, QStringList Linhas, const TMovimentoVO& Movimento, QStandardItemModel& Resumo,
                      bool ComContagem = false);

}  // namespace ResumoCaixa
