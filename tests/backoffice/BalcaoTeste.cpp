/*
 * Sets up a data module over the test databases with a recording printer driver, and gives the
 * tests small SQL helpers on the ConexaoBalcao connection. Insere builds a parameterised statement
 * and hands it to Executa, which FalhaAoEmitir also uses to plant a failing trigger. Linha reads
 * back one row as text for comparison. The load globals are shared by the whole process, so SetUp
 * resets them before each test.
 */
#include "BalcaoTeste.h"

#include "Ambiente.h"
#include "ClienteVO.h"
#include "Globais.h"
#include "Textos.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void TesteBalcao::SetUp()
{
    TesteBanco::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it has to be checked
    // here.
    if (HasFatalFailure())
        return;
    FDataModule = new TFDataModule;
    FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
    FDataModule->ZIVoECF->SetModelo(ecfTeste);
    ECF().Responde(QStringLiteral("NumECF"), QStringLiteral("0012"));
    gRamoEmpresa = 1;
    gClienteCarregado.reset();
    gDescontoCarregado = gAcrescimoCarregado = gDescontoPreVenda = gAcrescimoPreVenda = 0;
    gObservacaoPreVenda.clear();
    gFormaPagamentoPreVenda = 0;
}

void TesteBalcao::TearDown()
{
    TesteBanco::TearDown();
    delete FDataModule;
    FDataModule = nullptr;
    gRamoEmpresa = 1;
    gClienteCarregado.reset();
}

TECFGravador& TesteBalcao::ECF() { return Gravador(*FDataModule->ZIVoECF); }

void TesteBalcao::Insere(const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores)
{
    // Columns A and B give "(A,B) VALUES (?,?)"; Valores must follow the order of Colunas.
    Executa(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(Tabela, Colunas.join(u','), QStringList(Colunas.size(), QStringLiteral("?")).join(u',')),
            Valores);
}

// A failed ASSERT leaves only this function; the calling test goes on unless it checks
// HasFatalFailure.
void TesteBalcao::Executa(const QString& Sql, const QVariantList& Valores)
{
    QSqlQuery q(ConexaoBalcao);
    ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const QVariant& v : Valores)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec() && !q.lastError().isValid()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QString TesteBalcao::Linha(const QString& Sql)
{
    QSqlQuery q(ConexaoBalcao);
    // Set before exec so that decimals arrive as text and not rounded through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(Sql)) {
        ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
        return QString();
    }
    if (!q.next())
        return QString();
    QStringList campos;
    for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        // Null is tested first because a null value can still carry the date type. A row may read
        // "7|<null>|2024-03-15".
        campos << (v.isNull() ? QStringLiteral("<null>")
                   : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                    : TrimRight(v.toString()));
    }
    return campos.join(u'|');
}

void TesteBalcao::FalhaAoEmitir(const QString& Tabela)
{
    if (Tipo() == BancoDados::bdFirebird) {
        // Firebird raises only declared exceptions, so this one must exist before the trigger
        // naming it.
        Executa(QStringLiteral("CREATE EXCEPTION E_FALHA_%1 'falha de teste'").arg(Tabela));
        Executa(QStringLiteral("CREATE TRIGGER %1_FALHA FOR %1 ACTIVE BEFORE UPDATE POSITION 5 AS "
                               "BEGIN IF (NEW.SITUACAO = 'E') THEN EXCEPTION E_FALHA_%1; END")
                    .arg(Tabela));
    } else {
        Executa(QStringLiteral("CREATE TRIGGER %1_FALHA BEFORE UPDATE ON %1 FOR EACH ROW "
                               "BEGIN IF NEW.SITUACAO = 'E' THEN SIGNAL SQLSTATE '45000' "
                               "SET MESSAGE_TEXT = 'falha de teste'; END IF; END")
                    .arg(Tabela));
    }
}

QString Md5Externo(const QString& Texto)
{
    // printf '%s' adds no newline, which would change the digest, and leaves "%" and backslashes
    // in the text alone.
    const QByteArray saida =
        TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(), QStringLiteral("printf '%s' '") + Texto + "' | md5sum");
    // md5sum prints 32 hex digits, then the input's name.
    return QString::fromLatin1(saida.left(32));
}
