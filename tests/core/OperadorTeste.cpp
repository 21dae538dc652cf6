/*
 * Fills the databases of a terminal test with three employees, their operators and two permission
 * rows, and reads or sets the five rights globals as one text. SetUp relies on TesteTerminal for
 * the open connections and writes the employees before the operators that refer to them; TearDown
 * resets the globals before the base takes the rest down.
 */
#include "OperadorTeste.h"

#include "BancoTeste.h"
#include "Globais.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

void TesteOperador::SetUp()
{
    TesteTerminal::SetUp();
    // A fatal failure in the base returns only from the base, so it is asked for here before
    // anything is inserted.
    if (HasFatalFailure())
        return;
    const QStringList funcionario = {"ID", "NOME", "NIVEL_AUTORIZACAO"};
    Insere("ECF_FUNCIONARIO", funcionario, {10, "ANA", QVariant()});
    Insere("ECF_FUNCIONARIO", funcionario, {11, "GIL", "G"});
    Insere("ECF_FUNCIONARIO", funcionario, {12, "SUE", "S"});
    InsereOperador(7, 10, "ana", "1234", "NAO", "SIM", "");
    InsereOperador(8, 11, "gil", "g1l", "SIM", "SIM", "SIM");
    InsereOperador(9, 12, "sue", "sup", "NAO", "NAO", "SIM");
    const QStringList permissao = {"IDUSUARIO", "CK173", "CK176"};
    // sue (9) gets no row on purpose. The two rows cross the flags, so a test can tell which right
    // each column feeds.
    for (const QVariantList& linha : {QVariantList{7, "S", "s"}, QVariantList{8, "N", "S"}}) {
        QSqlQuery q(ConexaoBalcao);
        ASSERT_TRUE(q.prepare("insert into TBPERMISSOES (IDUSUARIO, CK173, CK176) values (?, ?, ?)"));
        for (const QVariant& v : linha)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    AjustaDireitos("X");
}

void TesteOperador::TearDown()
{
    AjustaDireitos("NAO");
    TesteTerminal::TearDown();
}

void TesteOperador::InsereOperador(int Id, int IdFuncionario, const QString& Login, const QString& Senha,
                                   const QVariant& F8, const QVariant& F9, const QVariant& F10)
{
    // Fixed digests of 1,000 iterations (computed with Python's hashlib.pbkdf2_hmac),
    // so a login in a fixture costs little; the stored count is the one checked.
    static const QHash<QString, QString> digests = {
        {"1234", BancoTeste::DigestoSenha1234},
        {"g1l", "pbkdf2_sha256$1000$cGR2LXRlc3RlLXNhbC0wMg==$i5W1y35yyFS5OjcUk8Ac9ZWvF/1x3mBu1Mb/9uHVBuQ="},
        {"sup", "pbkdf2_sha256$1000$cGR2LXRlc3RlLXNhbC0wMw==$KQSSyECvlDuXesNZSMRvtAtzxWkFPG1Om0wg8Z+7PUI="},
    };
    // Stops here on a password without a digest, because value() would quietly store an empty one.
    ASSERT_TRUE(digests.contains(Senha)) << "no fixed digest for " << Senha.toStdString();
    Insere("ECF_OPERADOR", {"ID", "ID_ECF_FUNCIONARIO", "LOGIN", "SENHA", "F8", "F9", "F10"},
           {Id, IdFuncionario, Login, digests.value(Senha), F8, F9, F10});
}

QString TesteOperador::Direitos()
{
    return QStringList{DireitoF8, DireitoF9, DireitoF10, PermiteCancelarMesa, PermiteCancelarItemPedido}.join(u'|');
}

void TesteOperador::AjustaDireitos(const QString& Valor)
{
    DireitoF8 = DireitoF9 = DireitoF10 = PermiteCancelarMesa = PermiteCancelarItemPedido = Valor;
}
