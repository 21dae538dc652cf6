/*
 * Empties, fills and searches the table ECF_ALIQUOTAS on the local connection. GravaAliquota
 * builds the totaliser key that ConsultaAliquota later hands back for the same rate and kind. The
 * rate is stored as passed and compared as text, so "7" and "07" give the same code but do not
 * find one another's rows. The methods turn a std::exception into a log entry and a false or empty
 * result, so a caller cannot tell a failed search from a missing row.
 */
#include "AliquotasController.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "Textos.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlQuery>

using ConsultaBanco::Executa;

namespace {

Q_LOGGING_CATEGORY(lcAliquota, "pdv.aliquota")

// The rate code of a rate text: the rate in hundredths as 4 digits ("07" -> "0700",
// "7,5" -> "0750"). False for a text that is not such a rate.
bool CodigoDaAliquota(const QString& Icms, QString& Codigo)
{
    // Anchored at both ends, so "100", "7,125", "-7" and an empty text are refused.
    static const QRegularExpression taxa(QStringLiteral(R"(^(\d{1,2})(?:[.,](\d{1,2}))?$)"));
    const QRegularExpressionMatch m = taxa.match(Icms);
    if (!m.hasMatch())
        return false;
    const int inteiros = m.captured(1).toInt();
    // Filled on the right, since a single decimal counts tenths: "7,5" gives 700 + 50 = 750. The
    // highest rate, "99,99", gives 9999 and still fits four digits.
    const int centesimos = m.captured(2).leftJustified(2, u'0').toInt();
    Codigo = ZerosEsquerda(qint64(inteiros) * 100 + centesimos, 4);
    return true;
}

}  // namespace

bool TAliquotasController::DeletaAliquota()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("delete from ECF_ALIQUOTAS"));
        return true;
    } catch (const std::exception& E) {
        qCWarning(lcAliquota) << "DeletaAliquota" << E.what();
        return false;
    }
}

bool TAliquotasController::GravaAliquota(int ID, const QString& icms, const QString& situacao, const QString& totalizador)
{
    try {
        QString totalizadorParcial;
        // Compared with case, so "nn" goes on to the rate check and is refused there.
        if (icms == QLatin1String("NN") || icms == QLatin1String("II") || icms == QLatin1String("FF")) {
            totalizadorParcial = icms;
        } else {
            QString codigo;
            if (!CodigoDaAliquota(icms, codigo)) {
                qCWarning(lcAliquota) << "GravaAliquota: alíquota inválida" << icms;
                return false;
            }
            totalizadorParcial = Biblioteca::ApenasDigitos(totalizador) + situacao + codigo;
        }
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q,
                QStringLiteral("insert into ECF_ALIQUOTAS (ID, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, PAF_P_ST) "
                               "values (?, ?, ?, ?)"),
                {ID, totalizadorParcial, icms, situacao});
        return true;
    } catch (const std::exception& E) {
        qCWarning(lcAliquota) << "GravaAliquota" << E.what();
        return false;
    }
}

bool TAliquotasController::LocalizaAliquota(const QString& icms)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setForwardOnly(true);
        Executa(q, QStringLiteral("select ID from ECF_ALIQUOTAS where ECF_ICMS_ST = ?"), {icms});
        return q.next();
    } catch (const std::exception& E) {
        qCWarning(lcAliquota) << "LocalizaAliquota" << E.what();
        return false;
    }
}

QString TAliquotasController::ConsultaAliquota(const QString& icms, const QString& situacao)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setForwardOnly(true);
        Executa(q, QStringLiteral("select TOTALIZADOR_PARCIAL from ECF_ALIQUOTAS where ECF_ICMS_ST = ? and PAF_P_ST = ?"),
                {icms, situacao});
        // The query sets no order, so with several matching rows the first one the database
        // returns counts.
        return q.next() ? ConsultaBanco::Texto(q.value(0)) : QString();
    } catch (const std::exception& E) {
        qCWarning(lcAliquota) << "ConsultaAliquota" << E.what();
        return QString();
    }
}
