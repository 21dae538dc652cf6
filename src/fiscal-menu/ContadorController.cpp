/*
 * Reads the accountant from ECF_CONTADOR into a TContadorVO and passes load records for that table
 * to the shared GravaRegistroCarga. The two paths meet only in the table: nothing is cached, so
 * each PegaContador queries it again.
 */
#include "ContadorController.h"

#include "ConsultaBanco.h"
#include "RegistroCarga.h"

#include <QSqlQuery>

bool TContadorController::ConsultaIdContador(int Id) { return ConsultaIdTabela(QStringLiteral("ECF_CONTADOR"), Id); }

std::optional<TContadorVO> TContadorController::PegaContador()
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setForwardOnly(true);
    // There is no ORDER BY, so with several rows the one used is whichever the database returns
    // first.
    ConsultaBanco::Executa(q, QStringLiteral("select * from ECF_CONTADOR"));
    TContadorVO c;
    // The optional returned here holds an object too, so has_value() does not reveal an empty
    // table; an Id still at 0 does, as long as no row uses 0.
    if (!q.next())
        return c;
    // Reads by column name from the row q stands on, so it may be called only after next() has
    // succeeded.
    auto texto = [&q](const char* Coluna) { return ConsultaBanco::Texto(q.value(QLatin1String(Coluna))); };
    c.Id = q.value(QStringLiteral("ID")).toInt();
    c.CPF = texto("CPF");
    c.CNPJ = texto("CNPJ");
    c.Nome = texto("NOME");
    c.CRC = texto("INSCRICAO_CRC");
    c.Fone = texto("FONE");
    c.Fax = texto("FAX");
    c.Logradouro = texto("LOGRADOURO");
    c.Numero = q.value(QStringLiteral("NUMERO")).toInt();
    c.Complemento = texto("COMPLEMENTO");
    c.Bairro = texto("BAIRRO");
    c.CEP = texto("CEP");
    c.CodigoMunicipio = q.value(QStringLiteral("CODIGO_MUNICIPIO")).toInt();
    c.UF = texto("UF");
    c.Email = texto("EMAIL");
    return c;
}

bool TContadorController::GravaCargaContador(const QString& vTupla)
{
    static const TRegistroCarga registro{
        QStringLiteral("ECF_CONTADOR"),
        {QStringLiteral("ID"), QStringLiteral("ID_ECF_EMPRESA"), QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("NOME"),
         QStringLiteral("INSCRICAO_CRC"), QStringLiteral("FONE"), QStringLiteral("FAX"), QStringLiteral("LOGRADOURO"),
         QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("BAIRRO"), QStringLiteral("CEP"),
         QStringLiteral("CODIGO_MUNICIPIO"), QStringLiteral("UF"), QStringLiteral("EMAIL")},
        -1,
        &TContadorController::ConsultaIdContador,
        {}};
    return GravaRegistroCarga(registro, vTupla);
}
