// The integration steps that pull the back office's master data into the till:
// sellers (who are also the till's operators) and the company record.

#include "ConsultaBanco.h"
#include "Globais.h"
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
    if (!Existe)
        return QStringLiteral("NAO");
    const QString v = Valor.toString();
    if (v == QLatin1String("S"))
        return QStringLiteral("SIM");
    if (v == QLatin1String("N"))
        return QStringLiteral("NAO");
    return v;
}

struct TVendedor {
    int Id = 0;
    QString Nome;
    QVariant Senha;
};

}  // namespace

void TPassosIntegrador::IntegraVendedores()
{
    const QString coluna = ColunaSinalizadora(QStringLiteral("TBVENDEDORES"), FParam.Caixa());
    if (coluna.isEmpty())
        return;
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
        Executa(b, QStringLiteral("update TBVENDEDORES set %1 = 'N' where ID = ?").arg(coluna), {v.Id});
    }
}

void TPassosIntegrador::IntegraEmpresa()
{
    if (gEmpresaAtualizada)
        return;
    QSqlQuery q(FBalcao);
    Executa(q, QStringLiteral("select RAZAO, FANTASIA, CNPJ, IE, EMAIL, CODMUN from TBEMPRESA order by ID"));
    while (q.next()) {
        const QString codmun = q.value(5).toString().trimmed();
        QSqlQuery l(FLocal);
        Executa(l,
                QStringLiteral("update ECF_EMPRESA set RAZAO_SOCIAL = ?, NOME_FANTASIA = ?, CNPJ = ?, "
                               "INSCRICAO_ESTADUAL = ?, EMAIL = ?, CODIGO_IBGE_CIDADE = ?, CODIGO_IBGE_UF = ?"),
                {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4),
                 codmun.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(codmun),
                 codmun.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(codmun.left(2))});
    }
    gEmpresaAtualizada = true;
}
