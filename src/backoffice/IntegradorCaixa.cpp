// The integration steps that push the till's withdrawals, top-ups and Redução Z
// summaries into the back office's cash book and its MESTRE / ANALITICO tables.

#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "UIntegrador.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QVariant>

using ConsultaBanco::Executa;

namespace {

// A decimal column as the back office's text: shortest form, decimal comma.
QString TextoDecimal(const QVariant& Valor) { return FloatToStr(ConsultaBanco::Numero(Valor), FormatoBrasil()); }

// The back office's code of a tax situation of the day's totals: a rate in percent
// "7", "18" ... in hundredths as 4 digits ("0700", "1800"); "N", "F", "I", "DESC",
// "CANC" and any other text as they stand.
QString CodigoSituacao(const QString& Situacao)
{
    const QString s = Situacao.trimmed();
    bool ok = !s.isEmpty();
    for (QChar c : s)
        ok = ok && c.isDigit();
    const int n = ok ? s.toInt(&ok) : 0;
    if (!ok || n > 99)
        return s;
    return QStringLiteral("%1").arg(n * 100, 4, 10, QLatin1Char('0'));
}

struct TMovimentoCaixa {
    int Id = 0;
    QVariant Data, Valor;
    int IdOperador = 0;
    QString Login;
    QVariant Coo;
    QString Serie;
    QString Abertura;  // the movement's opening, "yyyy-MM-dd hh:mm:ss"; empty without it
    QString Hora;      // when the entry was made, "hh:mm:ss"; empty when the till cannot tell
};

// The withdrawals (ECF_SANGRIA) or top-ups (ECF_SUPRIMENTO) of the till that Condicao
// (on the table's alias s, with Valores) picks, with their movement's operator. Tabela
// and ColunaData are this file's own names, never input. An entry's time is its
// receipt's (the printer's time the R06 record of its COO keeps); the opening fund,
// stored with its movement before its receipt has a COO, has the movement's opening time.
QList<TMovimentoCaixa> LeLancamentos(QSqlDatabase Local, const QString& Tabela, const QString& ColunaData,
                                     const QString& Condicao, const QVariantList& Valores = {})
{
    QList<TMovimentoCaixa> linhas;
    QSqlQuery q(Local);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select s.ID, s.%1, s.VALOR, o.ID, o.LOGIN, s.COO, s.SERIE_ECF, m.DATA_ABERTURA, "
                              "m.HORA_ABERTURA, (select max(r.HORA_EMISSAO) from R06 r where r.COO = s.COO and "
                              "r.DATA_EMISSAO = s.%1 and r.DENOMINACAO = 'CN') from %2 s "
                              "left join ECF_MOVIMENTO m on m.ID = s.ID_ECF_MOVIMENTO "
                              "left join ECF_OPERADOR o on o.ID = m.ID_ECF_OPERADOR "
                              "where %3 order by s.ID")
                   .arg(ColunaData, Tabela, Condicao),
            Valores);
    while (q.next()) {
        TMovimentoCaixa l;
        l.Id = q.value(0).toInt();
        l.Data = q.value(1);
        l.Valor = q.value(2);
        // A movement or operator that cannot be found books the till itself.
        l.IdOperador = q.value(3).isNull() ? 0 : q.value(3).toInt();
        l.Login = q.value(3).isNull() ? QStringLiteral("CAIXA") : q.value(4).toString();
        l.Coo = q.value(5);
        l.Serie = q.value(6).toString().trimmed();
        if (!q.value(7).isNull())
            l.Abertura = q.value(7).toDate().toString(Qt::ISODate) + u' ' + q.value(8).toString().trimmed();
        l.Hora = q.value(9).toString().trimmed();
        if (l.Hora.isEmpty() && l.Coo.isNull())
            l.Hora = q.value(8).toString().trimmed();
        linhas << l;
    }
    return linhas;
}

// A receipt's copy: keyed by its COO; one stored without it (the opening fund, stored
// before its receipt is printed) by its ID within its movement.
CopiaParaRetaguarda::TDocumento DocumentoDoLancamento(const QString& Terminal, char Etapa, const TMovimentoCaixa& L)
{
    return {Terminal, L.Serie, Etapa, CopiaParaRetaguarda::ChaveNumerada(L.Coo, L.Id, L.Abertura), L.Coo, L.Id};
}

}  // namespace

void TPassosIntegrador::PegaNomeComputador(QString& Nome) { Nome = Biblioteca::NomeComputador(); }

void TPassosIntegrador::IntegraCaixa(const QString& Tabela, const QString& ColunaData, char Etapa, const QString& Tipo,
                                     const QString& Descricao, const QString& Texto)
{
    if (FParam.LancaCaixa() != QLatin1String("1"))
        return;
    const QString numeroECF = FParam.NumeroECF();
    QString computador;
    PegaNomeComputador(computador);
    computador = computador.toUpper();

    const QList<TMovimentoCaixa> linhas = LeLancamentos(FLocal, Tabela, ColunaData, QStringLiteral("s.INTEGRA = 0"));
    const bool marcas = !linhas.isEmpty() && CopiaParaRetaguarda::TemMarcas(FBalcao);
    const bool comLinha = marcas && CopiaParaRetaguarda::TemLinhaDaCopia(FBalcao);
    int contador = 0;
    for (const TMovimentoCaixa& l : linhas) {
        CopiaParaRetaguarda::UmaVez(FBalcao, marcas, DocumentoDoLancamento(numeroECF, Etapa, l), [&](QVariant& IdRetaguarda) {
            const QString insere = QStringLiteral(
                "insert into TBCAIXA (DATA, HORA, TIPO, DESCRICAO, FPGTO, DESCFORMA, TERMINAL, COMPUTADOR, FECHADO, "
                "VALOR, CODVENDEDOR, VENDEDOR, NPV, CANCELADO, IDS) values (?, ?, ?, ?, 1, 'DINHEIRO', ?, ?, 'N', ?, ?, "
                "?, 0, 0, ?)");
            // A copy made later (the back office out of reach meanwhile) keeps the entry's
            // time; the copy's own only when the till cannot tell it.
            const QVariantList valores{l.Data,
                                       l.Hora.isEmpty() ? Agora().toString(QStringLiteral("hh:mm:ss")) : l.Hora,
                                       Tipo,     Descricao,
                                       numeroECF, computador,
                                       ConsultaBanco::Moeda(l.Valor).ToString(), l.IdOperador,
                                       l.Login,  l.Id};
            if (comLinha) {
                IdRetaguarda = ConsultaBanco::InsereComId(FBalcao, insere, valores);
            } else {
                QSqlQuery b(FBalcao);
                Executa(b, insere, valores);
            }
            return true;
        });
        QSqlQuery q(FLocal);
        Executa(q, QStringLiteral("update %1 set INTEGRA = 1 where ID = ?").arg(Tabela), {l.Id});
        Progresso(Texto, ++contador);
    }
}

void TPassosIntegrador::IntegraSangrias()
{
    IntegraCaixa(QStringLiteral("ECF_SANGRIA"), QStringLiteral("DATA_SANGRIA"), CopiaParaRetaguarda::Sangria,
                 QStringLiteral("R"), QStringLiteral("SANGRIA"), QStringLiteral("Integrando Registros / Sangrias...- "));
}

void TPassosIntegrador::IntegraSuprimentos()
{
    IntegraCaixa(QStringLiteral("ECF_SUPRIMENTO"), QStringLiteral("DATA_SUPRIMENTO"), CopiaParaRetaguarda::Suprimento,
                 QStringLiteral("A"), QStringLiteral("SUPRIMENTO"), QStringLiteral("Integrando Registros / Suprimentos...- "));
}

void TPassosIntegrador::IntegraReducoesZ()
{
    const QString texto = QStringLiteral("Integrando Registros / Reduções Z...- ");
    const QString numeroECF = FParam.NumeroECF();
    int contador = 0;

    QList<int> resumos;
    {
        QSqlQuery q(FLocal);
        Executa(q, QStringLiteral("select ID from SINTEGRA_60M where INTEGRA = 0 order by ID"));
        while (q.next())
            resumos << q.value(0).toInt();
    }
    const bool marcas = !resumos.isEmpty() && CopiaParaRetaguarda::TemMarcas(FBalcao);
    for (int id : resumos) {
        QSqlQuery m(FLocal);
        m.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(m,
                QStringLiteral("select DATA_EMISSAO, NUMERO_SERIE_ECF, COO_INICIAL, COO_FINAL, CRZ, CRO, "
                               "VALOR_VENDA_BRUTA, VALOR_GRANDE_TOTAL from SINTEGRA_60M where ID = ?"),
                {id});
        if (!m.next())
            continue;
        const QVariant data = m.value(0);
        QList<QVariantList> totais;
        {
            QSqlQuery a(FLocal);
            a.setNumericalPrecisionPolicy(QSql::HighPrecision);
            Executa(a,
                    QStringLiteral("select ID, SITUACAO_TRIBUTARIA, VALOR from SINTEGRA_60A "
                                   "where ID_SINTEGRA_60M = ? order by ID"),
                    {id});
            while (a.next())
                if (ConsultaBanco::Numero(a.value(2)) > 0)
                    totais << QVariantList{a.value(0), a.value(1), a.value(2)};
        }
        // The summary and its totals reach the back office together or not at all, once
        // (a summary is keyed by its printer's CRZ); one of a date the back office holds
        // for this terminal is not copied.
        const CopiaParaRetaguarda::TDocumento documento{
            numeroECF, m.value(1).toString().trimmed(), CopiaParaRetaguarda::ReducaoZ,
            CopiaParaRetaguarda::ChaveNumerada(m.value(4), id, data.toDate().toString(Qt::ISODate)), m.value(3), id};
        CopiaParaRetaguarda::UmaVez(FBalcao, marcas, documento, [&] {
            QSqlQuery b(FBalcao);
            Executa(b, QStringLiteral("select count(*) from MESTRE where MES_DATA = ? and MES_NUMEROECF = ?"),
                    {data, numeroECF});
            if (b.next() && b.value(0).toInt() > 0)
                return true;
            Executa(b,
                    QStringLiteral("insert into MESTRE (CONTROLE, MES_DATA, MES_NUMEROECF, MES_NUMEROSERIE, "
                                   "MES_MODELODOC, MES_COOINICIAL, MES_COOFINAL, MES_CRZ, MES_COO, MES_CRO, "
                                   "MES_VENDABRUTA, MES_TOTALIZADORGERAL, MES_DATAEMISSAO, MES_HORAEMISSAO, INTEGRA) "
                                   "values (?, ?, ?, ?, '2D', ?, ?, ?, ?, ?, ?, ?, ?, '120000', 0)"),
                    {id, data, numeroECF, m.value(1).toString(), m.value(2), m.value(3), m.value(4), m.value(3),
                     m.value(5), TextoDecimal(m.value(6)), TextoDecimal(m.value(7)), data});
            for (const QVariantList& t : totais) {
                Executa(b,
                        QStringLiteral("insert into ANALITICO (CONTROLE, CONTROLELIGACAO, ANA_DATA, ANA_NUMEROECF, "
                                       "ANA_TOTALST, ANA_ST, INTEGRA) values (?, ?, ?, ?, ?, ?, 0)"),
                        {t[0], id, data, numeroECF, TextoDecimal(t[2]).remove(u'.'), CodigoSituacao(t[1].toString())});
                Progresso(texto, ++contador);
            }
            return true;
        });
        QSqlQuery q(FLocal);
        Executa(q, QStringLiteral("update SINTEGRA_60M set INTEGRA = 1 where ID = ?"), {id});
    }
}

int CopiaParaRetaguarda::ExcluiLancamento(QSqlDatabase Local, QSqlDatabase Balcao, bool EhSangria, int IdLocal,
                                          const QString& Terminal)
{
    const QString tabela = EhSangria ? QStringLiteral("ECF_SANGRIA") : QStringLiteral("ECF_SUPRIMENTO");
    const QString tipo = EhSangria ? QStringLiteral("R") : QStringLiteral("A");
    const QString descricao = EhSangria ? QStringLiteral("SANGRIA") : QStringLiteral("SUPRIMENTO");
    const QList<TMovimentoCaixa> lidos =
        LeLancamentos(Local, tabela, EhSangria ? QStringLiteral("DATA_SANGRIA") : QStringLiteral("DATA_SUPRIMENTO"),
                      QStringLiteral("s.ID = ?"), {IdLocal});
    if (lidos.isEmpty())
        return 0;
    const TDocumento documento = DocumentoDoLancamento(Terminal, EhSangria ? Sangria : Suprimento, lidos.first());
    ConsultaBanco::TTransacao transacao(Balcao);
    QSqlQuery q(Balcao);
    // The till's own rows of that kind and ID: what a copy made before the marks kept its
    // row left, and all a back office without marks can tell.
    const auto doCaixa = [&] {
        Executa(q, QStringLiteral("delete from TBCAIXA where TIPO = ? and DESCRICAO = ? and TERMINAL = ? and IDS = ?"),
                {tipo, descricao, Terminal, IdLocal});
        return q.numRowsAffected();
    };
    int excluidas = 0;
    if (!TemMarcas(Balcao)) {
        excluidas = doCaixa();
    } else {
        const bool comLinha = TemLinhaDaCopia(Balcao);
        Executa(q,
                QStringLiteral("select %1 from INTEGRACAO_DOCUMENTO_PDV where TERMINAL = ? and SERIE_ECF = ? and "
                               "ETAPA = ? and DOCUMENTO = ?")
                    .arg(comLinha ? QStringLiteral("ID_RETAGUARDA") : QStringLiteral("DOCUMENTO")),
                {documento.Terminal, documento.Serie.isNull() ? QStringLiteral("") : documento.Serie,
                 QString(QLatin1Char(documento.Etapa)), documento.Chave});
        if (!q.next()) {
            q.finish();
            // Not copied yet: it never will be.
            Marca(Balcao, documento);
        } else if (!comLinha || q.value(0).isNull()) {
            q.finish();
            excluidas = doCaixa();
        } else {
            const int linha = q.value(0).toInt();
            q.finish();
            Executa(q, QStringLiteral("delete from TBCAIXA where ID = ? and TIPO = ? and TERMINAL = ?"),
                    {linha, tipo, Terminal});
            excluidas = q.numRowsAffected();
        }
    }
    transacao.Confirma();
    return excluidas;
}
