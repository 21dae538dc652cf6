/*
 * Helpers the block writers use to join several fields of one form, to treat cancelled documents
 * and to reject a child record without a parent.
 */
#include "uAtoCotepe35_2005.h"

namespace AtoCotepe35 {

void TAtoCotepe35_2005::SemPai(const char* Filho, const char* Pai)
{
    // Both places marked %2 receive the parent code.
    throw Exception(QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
                        .arg(QString::fromLatin1(Filho), QString::fromLatin1(Pai)));
}

}  // namespace AtoCotepe35

namespace AtoCotepe35 {

QString TAtoCotepe35_2005::Textos(std::initializer_list<QString> Valores)
{
    QString r;
    for (const QString& v : Valores)
        r += Texto(v);
    return r;
}

QString TAtoCotepe35_2005::Nums(std::initializer_list<Currency> Valores, bool Cancelado)
{
    QString r;
    for (Currency v : Valores)
        r += Num(v, Cancelado);
    return r;
}

bool TAtoCotepe35_2005::Cancela(TAC3505SituacaoDocto COD_SIT, QDateTime& DT_DOC, QDateTime* DT_E_S)
{
    if (!DocumentoCancelado(COD_SIT))
        return false;
    // Changes the caller's record, so the date field comes out empty when the line is built
    // afterwards.
    DT_DOC = QDateTime();
    if (DT_E_S)
        *DT_E_S = QDateTime();
    return true;
}

}  // namespace AtoCotepe35
