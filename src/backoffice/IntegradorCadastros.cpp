// The integration steps that pull the back office's master data into the till:
// customers, sellers (who are also the till's operators) and the company record.

#include "ConsultaBanco.h"
#include "Globais.h"
#include "IniFile.h"
#include "ParametrosConexao.h"
#include "SenhaOperador.h"
#include "UIntegrador.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>

using ConsultaBanco::Executa;

namespace {

// A right of TBPERMISSOES as the operator holds it: "S" "SIM", "N" "NAO", others as
// they stand; a seller without permissions gets "NAO".
QString Direito(const QVariant& Valor, bool Existe)
{
    // Existe tells a missing row from a NULL right: without a row the answer is "NAO", while a
    // NULL in an existing row comes out as an empty text.
    if (!Existe)
        return QStringLiteral("NAO");
    const QString v = Valor.toString();
    if (v == QLatin1String("S"))
        return QStringLiteral("SIM");
    if (v == QLatin1String("N"))
        return QStringLiteral("NAO");
    return v;
}

// Senha stays a QVariant so that a NULL password can be told from an empty one when the operator
// is written.
struct TVendedor {
    int Id = 0;
    QString Nome;
    QVariant Senha;
};

}  // namespace

// Pulls the sellers whose flag for this till is 'S'. Each one is replaced locally in a transaction
// of its own and only then has its flag cleared, so a failure midway keeps those already done and
// leaves the rest flagged for the next run. An empty column name ends the step with nothing
// pulled.
void TPassosIntegrador::IntegraVendedores()
{
    const QString coluna = ColunaSinalizadora(QStringLiteral("TBVENDEDORES"), FParam.Caixa());
    if (coluna.isEmpty())
        return;
    // The list is read to its end first, so no query is still walking TBVENDEDORES when the loop
    // below updates that table.
    QList<TVendedor> vendedores;
    {
        QSqlQuery q(FBalcao);
        // coluna is a checked, quoted column name of the table.
        Executa(q, QStringLiteral("select ID, NOME, SENHA from TBVENDEDORES where %1 = 'S' order by ID").arg(coluna));
        while (q.next())
            vendedores << TVendedor{q.value(0).toInt(), q.value(1).toString(), q.value(2)};
    }
    for (const TVendedor& v : vendedores) {
        QSqlQuery p(FBalcao);
        Executa(p, QStringLiteral("select CK189, CK190, CK191 from TBPERMISSOES where IDUSUARIO = ?"), {v.Id});
        // Only the first permissions row counts; with none, all three rights become "NAO".
        const bool existe = p.next();
        const QString f8 = Direito(existe ? p.value(0) : QVariant(), existe);
        const QString f9 = Direito(existe ? p.value(1) : QVariant(), existe);
        const QString f10 = Direito(existe ? p.value(2) : QVariant(), existe);
        {
            // The old rows go only with the new ones in place.
            ConsultaBanco::TTransacao transacao(FLocal);
            QSqlQuery l(FLocal);
            Executa(l, QStringLiteral("delete from ECF_FUNCIONARIO where ID = ?"), {v.Id});
            Executa(l, QStringLiteral("delete from ECF_OPERADOR where ID = ?"), {v.Id});
            // The commissions and the level are fixed values, so each new pull of a seller
            // overwrites whatever the till held in them.
            Executa(l,
                    QStringLiteral("insert into ECF_FUNCIONARIO (ID, NOME, COMISSAO_VISTA, COMISSAO_PRAZO, "
                                   "NIVEL_AUTORIZACAO) values (?, ?, 0, 0, 'G')"),
                    {v.Id, v.Nome});
            // The till keeps the password the way every operator's password is kept.
            Executa(l,
                    QStringLiteral("insert into ECF_OPERADOR (ID, ID_ECF_FUNCIONARIO, LOGIN, SENHA, F8, F9, F10) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {v.Id, v.Id, v.Nome,
                     v.Senha.isNull() ? QVariant(QMetaType::fromType<QString>())
                                      : QVariant(SenhaOperador::GeraHash(v.Senha.toString())),
                     f8, f9, f10});
            transacao.Confirma();
        }
        QSqlQuery b(FBalcao);
        // Cleared only after the local commit. If this update fails the seller is pulled again,
        // and the deletes above keep the repeat from clashing with the rows already there.
        Executa(b, QStringLiteral("update TBVENDEDORES set %1 = 'N' where ID = ?").arg(coluna), {v.Id});
    }
}

// Does nothing once gEmpresaAtualizada is set, so later rounds skip the company.
void TPassosIntegrador::IntegraEmpresa()
{
    if (gEmpresaAtualizada)
        return;
    QSqlQuery q(FBalcao);
    Executa(q, QStringLiteral("select RAZAO, FANTASIA, CNPJ, IE, EMAIL, CODMUN from TBEMPRESA order by ID"));
    // The update has no condition and sets every ECF_EMPRESA row, so with several companies the
    // one with the highest ID prevails.
    while (q.next()) {
        // The state code is the first two digits of the town code: 3119104 gives 31. A blank town
        // code stores NULL in both columns, not an empty text.
        const QString codmun = q.value(5).toString().trimmed();
        QSqlQuery l(FLocal);
        Executa(l,
                QStringLiteral("update ECF_EMPRESA set RAZAO_SOCIAL = ?, NOME_FANTASIA = ?, CNPJ = ?, "
                               "INSCRICAO_ESTADUAL = ?, EMAIL = ?, CODIGO_IBGE_CIDADE = ?, CODIGO_IBGE_UF = ?"),
                {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4),
                 codmun.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(codmun),
                 codmun.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(codmun.left(2))});
    }
    // Reached only when no exception left the loop, so a failed update is tried again at the next
    // call.
    gEmpresaAtualizada = true;
}

// Works like IntegraVendedores, one transaction per customer and the flag cleared afterwards, but
// takes any flag that is neither 'N' nor NULL, not just 'S'.
void TPassosIntegrador::IntegraClientes()
{
    const QString coluna = ColunaSinalizadora(QStringLiteral("TBCLIENTES"), FParam.Caixa());
    if (coluna.isEmpty())
        return;
    const QString texto = QStringLiteral("Integrando Registros / Clientes...- ");
    // The customers' town, state and RG issuer, [INTEGRADOR] of Conexao.ini.
    const TIniFile ini(ParametrosConexao::ArquivoIni());
    // These three settings go to every customer pulled, whatever town the row names; the values
    // given here apply when the ini file lacks the key.
    const int ibgeCidade = ini.ReadInteger(QStringLiteral("INTEGRADOR"), QStringLiteral("CLIENTE_IBGE_CIDADE"), 3119104);
    const int ibgeUF = ini.ReadInteger(QStringLiteral("INTEGRADOR"), QStringLiteral("CLIENTE_IBGE_UF"), 31);
    const QString orgaoRG = ini.ReadString(QStringLiteral("INTEGRADOR"), QStringLiteral("CLIENTE_ORGAO_RG"),
                                           QStringLiteral("MG"));
    QList<QVariantList> clientes;
    {
        QSqlQuery q(FBalcao);
        // coluna is a checked, quoted column name of the table; a NULL flag is not pulled.
        Executa(q, QStringLiteral("select ID, CNPJCPF, TIPOPESSOA, RAZAOSOCIAL, EMAIL, INSCRICAOESTADUAL, DATACADASTRO, "
                                  "ENDERECO, NUMERO, CEP, BAIRRO, CIDADE, ESTADO from TBCLIENTES "
                                  "where %1 <> 'N' order by ID")
                       .arg(coluna));
        while (q.next()) {
            QVariantList l;
            // The 13 follows the columns of the select, and the code below reads them by position,
            // from c[0] for ID to c[12] for ESTADO. A new column belongs at the end, with this
            // bound raised.
            for (int i = 0; i < 13; ++i)
                l << q.value(i);
            clientes << l;
        }
    }
    int contador = 0;
    for (const QVariantList& c : clientes) {
        // Only "FISICA", spaces around it aside, gives F; any other value, NULL included, gives J.
        const QString tipo = c[2].toString().trimmed() == QLatin1String("FISICA") ? QStringLiteral("F")
                                                                                    : QStringLiteral("J");
        QString ie = c[5].toString();
        ie = tipo == QLatin1String("F") ? ie.remove(u'.').remove(u'-').remove(u'/') : QStringLiteral("");
        QString cep = c[9].toString();
        // The punctuation goes before the cut: 38.400-100 becomes 38400100, where cutting first
        // would lose digits.
        cep = cep.remove(u'.').remove(u'-').left(8);
        const QString documento = c[1].toString().left(20);
        // One shortened name fills both NOME and FANTASIA, as the trade name is not among the
        // columns read.
        const QString nome = c[3].toString().left(40);
        {
            // The old row goes only with the new one in place.
            ConsultaBanco::TTransacao transacao(FLocal);
            QSqlQuery l(FLocal);
            Executa(l, QStringLiteral("delete from CLIENTE where ID = ?"), {c[0]});
            // Sex, phones and situation are constants because the select brings none of them, and
            // the registration date also serves as the RG issue date. A blank document is stored
            // as "0".
            Executa(l,
                    QStringLiteral("insert into CLIENTE (ID, ID_SITUACAO_CLIENTE, NOME, FANTASIA, EMAIL, CPF_CNPJ, RG, "
                                   "ORGAO_RG, DATA_EMISSAO_RG, SEXO, INSCRICAO_ESTADUAL, INSCRICAO_MUNICIPAL, "
                                   "TIPO_PESSOA, DATA_CADASTRO, LOGRADOURO, NUMERO, COMPLEMENTO, CEP, BAIRRO, CIDADE, "
                                   "UF, FONE1, FONE2, CELULAR, CONTATO, CODIGO_IBGE_CIDADE, CODIGO_IBGE_UF) values "
                                   "(?, 1, ?, ?, ?, ?, ?, ?, ?, 'M', ?, '', ?, ?, ?, ?, '', ?, ?, ?, ?, "
                                   "'0000000000', '0000000000', '0000000000', '', ?, ?)"),
                    {c[0], nome, nome, c[4], documento.isEmpty() ? QStringLiteral("0") : documento, c[5], orgaoRG,
                     c[6], ie, tipo, c[6], c[7], c[8].toString().left(6), cep, c[10], c[11], c[12], ibgeCidade,
                     ibgeUF});
            transacao.Confirma();
        }
        QSqlQuery b(FBalcao);
        Executa(b, QStringLiteral("update TBCLIENTES set %1 = 'N' where ID = ?").arg(coluna), {c[0]});
        // Counts customers finished, after their flag is cleared, so the number shown never
        // includes one that failed.
        Progresso(texto, ++contador);
    }
}
