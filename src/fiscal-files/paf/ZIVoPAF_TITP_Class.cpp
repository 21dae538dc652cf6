/*
 * Prints goods and their inputs as a fixed-width text table, with one shared line format for both
 * so that the columns agree.
 */
#include "ZIVoPAF_TITP_Class.h"

#include "Formatacao.h"

#include <QVariant>

namespace {
// The line of one good or input: Tipo "P" or "I".
QString LinhaItem(const QString& Tipo, const TTITP_Base& Item)
{
    // The widths 1, 10, 10, 14, 50, 4, 3, 5 and 11 plus eight blanks make 116 characters.
    // Quantities get three decimals, rates and prices two.
    return Format(QStringLiteral("%s %10.3f %10s %14s %-50s %-4s %-3s %5.2f %11.2f"),
                  {Tipo, Item.Quantidade, Item.Codigo, Item.Ean, Item.Descricao, Item.Unidade, Item.CST, Item.Aliquota,
                   Item.VlrUnitario});
}

QString Regua(int Tamanho) { return QString(Tamanho, u'='); }
}  // namespace

void TPAF_TITP::LimpaRegistros()
{
    Titulo.clear();
    DataHora = QDateTime();
    Mercadorias.Clear();
}

void TPAF_TITP::WriteMercadorias()
{
    if (Mercadorias.Count() == 0)
        return;
    Add(Format(QStringLiteral("%s %-10s %-10s %-14s %-50s %-4s %-3s %-5s %-9s"),
               {QStringLiteral("T"), QStringLiteral("Quantidade"), QStringLiteral("Codigo"), QStringLiteral("EAN"),
                QStringLiteral("Descrição Produto"), QStringLiteral("Un."), QStringLiteral("CST"), QStringLiteral("Aliq."),
                QStringLiteral("Vl.Unitario")}),
        true);
    // The leading "=" underlines the one-character type column. The eight rules repeat the widths
    // used in LinhaItem, so a width changed there must change here and in the header too.
    Add(Format(QStringLiteral("= %s %s %s %s %s %s %s %s"),
               {Regua(10), Regua(10), Regua(14), Regua(50), Regua(4), Regua(3), Regua(5), Regua(11)}),
        true);
    for (int i = 0; i < Mercadorias.Count(); ++i) {
        const TTITP_Mercadoria& mercadoria = Mercadorias.Items(i);
        Add(LinhaItem(QStringLiteral("P"), mercadoria), true);
        for (int j = 0; j < mercadoria.Insumos.Count(); ++j)
            Add(LinhaItem(QStringLiteral("I"), mercadoria.Insumos.Items(j)), true);
        Conteudo().append(QString());
    }
    Conteudo().append(QString());
}
