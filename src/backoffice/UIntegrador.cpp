/*
 * Runs one synchronisation pass between the till's database and the back office on a worker
 * thread. ContaSegundo counts gTempoIntegracao down and, at zero, stops the timer and calls
 * Inicia; run then opens two connections of its own and hands them to TPassosIntegrador, whose
 * ExecutaTodos takes the steps in order. Texts travel back through Envia as queued calls on the
 * thread of the output's context object. The last of these calls, Rearma, sets the countdown
 * again, so the timer waits for one pass to end before it counts towards the next.
 */
#include "UIntegrador.h"

#include "BancoDados.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "IniFile.h"
#include "NumeracaoDocumento.h"
#include "ParametrosConexao.h"
#include "Relogio.h"
#include "Textos.h"
#include "UCaixa.h"
#include "EntradaQt.h"

#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <utility>

using ConsultaBanco::Executa;

// ---- PARAM.ini

TParamIntegracao::TParamIntegracao(const QString& Arquivo)
    : FArquivo(Arquivo.isEmpty() ? CaminhoLocal(QStringLiteral("C:\\QuellvarPDV\\PARAM.ini")) : Arquivo)
{
}

QString TParamIntegracao::Le(const QString& Secao, const QString& Chave) const
{
    // Trimming makes a value of blanks count as empty, so NumeroECF, LancaCaixa and CReceber give
    // their defaults for it too.
    return TIniFile(FArquivo).ReadString(Secao, Chave).trimmed();
}

QString TParamIntegracao::NumeroECF() const
{
    const QString r = Le(QStringLiteral("DADOS"), QStringLiteral("NUMEROECF"));
    return r.isEmpty() ? QStringLiteral("1") : r;
}

QString TParamIntegracao::Caixa() const { return Le(QStringLiteral("CAIXA"), QStringLiteral("CAIXA")); }

QString TParamIntegracao::LancaCaixa() const
{
    const QString r = Le(QStringLiteral("CONFIGURA"), QStringLiteral("LANCACAIXA"));
    return r.isEmpty() ? QStringLiteral("0") : r;
}

QString TParamIntegracao::CReceber() const
{
    const QString r = Le(QStringLiteral("CONFIGURA"), QStringLiteral("CRECEBER"));
    return r.isEmpty() ? QStringLiteral("0") : r;
}

// ---- the steps

TPassosIntegrador::TPassosIntegrador(QSqlDatabase Local, QSqlDatabase Balcao, const TParamIntegracao& Param,
                                     std::function<void(const QString&)> Progresso)
    : FLocal(Local), FBalcao(Balcao), FParam(Param), FProgresso(std::move(Progresso))
{
}

void TPassosIntegrador::Progresso(const QString& Texto, int Contador)
{
    // The count is appended as it is, so Texto must bring its own separator: "...- " with 3 shows
    // "...- 3".
    if (FProgresso)
        FProgresso(Texto + QString::number(Contador));
}

// Selects the SQL dialect for catalog queries and identifier quotes; a driver other than QMYSQL
// gets the Firebird form.
bool TPassosIntegrador::BalcaoMySQL() const { return FBalcao.driverName() == QLatin1String("QMYSQL"); }

QString TPassosIntegrador::ArquivoMarcador() { return CaminhoLocal(QStringLiteral("C:\\QuellvarPDV\\Banco.dll")); }

void TPassosIntegrador::ExecutaTodos()
{
    // The steps share both connections and run one after another; an exception in one skips those
    // after it.
    IntegraVendas();
    IntegraReducoesZ();
    IntegraSangrias();
    IntegraSuprimentos();
    IntegraContasReceber();
    IntegraProdutos();
    IntegraClientes();
    IntegraVendedores();
    IntegraVendasCanceladas();
    if (!gEmpresaAtualizada) {
        IntegraEmpresa();
        MigraTriggersItensVenda();
    }
    ExcluiPreVendasAntigas();
    // Thrown after the last step, so a skipped row does not hold up the others, yet run still
    // shows this message instead of "Online com Servidor...".
    if (!FErroAdiado.isEmpty())
        throw Exception(FErroAdiado);
}

// A column name cannot be a bound parameter, so it is matched against a strict pattern and then
// looked up in the catalog. The result carries the catalog's spelling, because a quoted Firebird
// name is case-sensitive: "caixa1" finds a stored CAIXA1 and returns "CAIXA1" with its quotes.
QString TPassosIntegrador::ColunaSinalizadora(const QString& Tabela, const QString& Nome)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!simples.match(Nome).hasMatch())
        return QString();
    QSqlQuery q(FBalcao);
    if (BalcaoMySQL())
        Executa(q,
                QStringLiteral("select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA = DATABASE() "
                               "and TABLE_NAME = ? and upper(COLUMN_NAME) = upper(?)"),
                {Tabela, Nome});
    else
        Executa(q,
                QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? "
                               "and upper(trim(RDB$FIELD_NAME)) = upper(cast(? as varchar(63)))"),
                {Tabela, Nome});
    if (!q.next())
        return QString();
    const QString coluna = q.value(0).toString().trimmed();
    // Checked again because this string, not Nome, goes into the SQL text.
    if (!simples.match(coluna).hasMatch())
        return QString();
    return BalcaoMySQL() ? u'`' + coluna + u'`' : u'"' + coluna + u'"';
}

void TPassosIntegrador::MigraTriggersItensVenda()
{
    const QString marcador = ArquivoMarcador();
    if (QFile::exists(marcador))
        return;
    // The names are gathered first and the query ends with its block, since the drops below change
    // the catalog it reads.
    QStringList nomes;
    {
        QSqlQuery q(FBalcao);
        if (BalcaoMySQL())
            Executa(q, QStringLiteral("select TRIGGER_NAME from information_schema.TRIGGERS "
                                      "where TRIGGER_SCHEMA = DATABASE() and EVENT_OBJECT_TABLE = 'TBITENSVENDA'"));
        else
            Executa(q, QStringLiteral("select RDB$TRIGGER_NAME from RDB$TRIGGERS where RDB$RELATION_NAME = 'TBITENSVENDA' "
                                      "and coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
        // Firebird pads catalog names with blanks on the right; left in place, they would defeat
        // the "ID" test below.
        while (q.next())
            nomes << TrimRight(q.value(0).toString());
    }
    for (const QString& nome : nomes) {
        if (nome.endsWith(QLatin1String("ID")))
            continue;
        // The name comes from the catalog; quoted, with its own quote characters doubled.
        const QString citado = BalcaoMySQL() ? u'`' + QString(nome).replace(u'`', QStringLiteral("``")) + u'`'
                                             : u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"';
        QSqlQuery q(FBalcao);
        Executa(q, QStringLiteral("DROP TRIGGER ") + citado);
    }
    // Written after the last drop: if a drop fails there is no marker, and a later pass through
    // here lists the remaining triggers again.
    QFile f(marcador);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(marcador));
}

void TPassosIntegrador::ExcluiPreVendasAntigas()
{
    const QString texto = QStringLiteral("Integrando Registros / Verificando Vendas Antigas...- ");
    QList<int> ids;
    {
        QSqlQuery q(FBalcao);
        Executa(q,
                QStringLiteral("select ID from PRE_VENDA_CABECALHO where DATA_PV < ? and SITUACAO in ('E', 'M', 'C')"),
                {Hoje()});
        while (q.next())
            ids << q.value(0).toInt();
    }
    // Also protects max_element below, whose result must not be dereferenced for an empty list.
    if (ids.isEmpty())
        return;
    // The numbers deleted are never given again to a merged pre-sale: the mark of the
    // numbers given goes past them first (a mark that cannot be raised now, another till
    // drawing a number, leaves the purge for the next run).
    try {
        // Raises the mark to the highest number about to go: for 12, 40 and 31 that is 40.
        NumeracaoDocumento::EmTransacao(FBalcao, [&] {
            NumeracaoDocumento::Eleva(FBalcao, NumeracaoDocumento::PreVenda, *std::max_element(ids.cbegin(), ids.cend()));
        });
    } catch (const std::exception& E) {
        qWarning() << "pré-vendas antigas não apagadas: numeração não elevada:" << E.what();
        return;
    }
    int contador = 0;
    for (int id : ids) {
        // One transaction for each pre-sale, so a failure at one keeps the deletions already
        // confirmed. Items go before the header they point to.
        ConsultaBanco::TTransacao t(FBalcao);
        QSqlQuery q(FBalcao);
        Executa(q, QStringLiteral("delete from PRE_VENDA_DETALHE where ID_PRE_VENDA_CABECALHO = ?"), {id});
        // Deleted only while still old and no longer pending.
        Executa(q,
                QStringLiteral("delete from PRE_VENDA_CABECALHO where ID = ? and DATA_PV < ? and "
                               "SITUACAO in ('E', 'M', 'C')"),
                {id, Hoje()});
        t.Confirma();
        Progresso(texto, ++contador);
    }
}

// ---- the thread

namespace {
Q_LOGGING_CATEGORY(lcIntegrador, "pdv.integrador")

std::atomic<int> gNumeroExecucao{0};
// The run in progress (the GUI thread starts one at a time and sets and reads this).
QPointer<Integrador> gEmExecucao;

QSqlDatabase AbreConexao(const QString& Nome, const QString& Kind, bool Balcao)
{
    BancoDados::TipoBanco tipo = BancoDados::bdFirebird;
    // An unrecognised Kind falls back to Firebird, whatever the call left in tipo.
    if (!BancoDados::TipoPorNome(Kind, tipo))
        tipo = BancoDados::bdFirebird;
    const QStringList linhas =
        ParametrosConexao::TArquivoParametros::Carrega(ParametrosConexao::ArquivoParametros(tipo, Balcao)).Linhas();
    QSqlDatabase db = ParametrosConexao::ConfiguraConexao(Nome, tipo, linhas);
    // The name stays registered when opening fails; run removes both names afterwards, however the
    // pass ended.
    if (!db.open())
        throw Exception(db.lastError().text());
    return db;
}
}  // namespace

Integrador::Integrador(TSaidaIntegrador Saida) : FSaida(std::move(Saida)), FContexto(FSaida.Contexto) {}

Integrador* Integrador::Inicia(TSaidaIntegrador Saida)
{
    auto* t = new Integrador(std::move(Saida));
    // The object deletes itself after finishing, so the pointer returned by Inicia must not be
    // kept; gEmExecucao, a QPointer, turns null by itself.
    Liga(t, &QThread::finished, t, &QObject::deleteLater);
    gEmExecucao = t;
    t->start(QThread::NormalPriority);
    return t;
}

void Integrador::Aguarda()
{
    // Blocks the calling thread. Output the run queues for that thread meanwhile waits until its
    // event loop runs again.
    if (gEmExecucao)
        gEmExecucao->wait();
}

void Integrador::Envia(std::function<void()> Acao)
{
    QObject* contexto = FContexto.data();
    // The context is also the receiver of the queued call, so Qt discards an action still waiting
    // when that object is destroyed. The lambdas of SaidaDoCaixa depend on this, as they hold a
    // plain pointer to the screen.
    if (contexto && Acao)
        QMetaObject::invokeMethod(contexto, Protegido(std::move(Acao)), Qt::QueuedConnection);
}

void Integrador::run()
{
    Envia(FSaida.Desliga);
    // Qt registers connections by name for the whole process, so each run takes new names:
    // IntegradorLocal1, then IntegradorLocal2.
    const int numero = ++gNumeroExecucao;
    const QString nomeLocal = QStringLiteral("IntegradorLocal%1").arg(numero);
    const QString nomeBalcao = QStringLiteral("IntegradorBalcao%1").arg(numero);
    QString mensagem;
    try {
        const ParametrosConexao::TConexaoIni ini = ParametrosConexao::LeIni();
        QSqlDatabase local = AbreConexao(nomeLocal, ini.BD, false);
        QSqlDatabase balcao;
        try {
            balcao = AbreConexao(nomeBalcao, ini.BDBalcao, true);
        } catch (const std::exception& E) {
            // The status line says it in words; the engine's own (a path, an I/O error)
            // goes to the log, once while it stays the same.
            static QMutex trava;
            // Shared by successive runs. exchange stores the new reason and returns the previous
            // one, so reasons A, A, B log two lines.
            static QString ultimo;
            const QString motivo = QString::fromUtf8(E.what());
            {
                const QMutexLocker bloqueio(&trava);
                if (motivo != std::exchange(ultimo, motivo))
                    qCWarning(lcIntegrador).noquote() << "sem conexão com a retaguarda:" << motivo;
            }
            throw Exception(QStringLiteral("sem conexão com a retaguarda"));
        }
        // Copied into the lambdas because the queued call runs later, on the context's thread.
        auto mostra = FSaida.Mensagem;
        TPassosIntegrador passos(local, balcao, TParamIntegracao(), [this, mostra](const QString& Texto) {
            if (mostra)
                Envia([mostra, Texto] { mostra(Texto); });
        });
        passos.ExecutaTodos();
        mensagem = QStringLiteral("Online com Servidor...");
    } catch (const Exception& E) {
        mensagem = QStringLiteral(" - ") + E.Message();
    } catch (const std::exception& E) {
        mensagem = QStringLiteral(" - ") + QString::fromUtf8(E.what());
    } catch (...) {
        // An exception leaving run would end the program, so unknown types stop here too and
        // Rearma is still sent.
        mensagem = QStringLiteral(" - ");
    }
    // The QSqlDatabase copies and the steps object died with the try block; Qt requires that no
    // copy is left when a connection is removed.
    ParametrosConexao::RemoveConexao(nomeLocal);
    ParametrosConexao::RemoveConexao(nomeBalcao);
    if (FSaida.Mensagem)
        Envia([f = FSaida.Mensagem, mensagem] { f(mensagem); });
    // Sent last, so the next countdown starts after this run's connections are gone.
    Envia(FSaida.Rearma);
}

TSaidaIntegrador Integrador::SaidaDoCaixa()
{
    TSaidaIntegrador s;
    TFCaixa* caixa = FCaixa;
    s.Contexto = caixa;
    // Without a sale screen the context is null and the functions empty: a run still does its
    // steps but shows nothing.
    if (!caixa)
        return s;
    s.Mensagem = [caixa](const QString& Texto) { caixa->lblMsg->setText(Texto); };
    s.Desliga = [caixa] { caixa->TmrIntegrador->stop(); };
    s.Rearma = [caixa] {
        gTempoIntegracao = QTime(0, 0, 15);
        caixa->TmrIntegrador->start();
    };
    return s;
}

void Integrador::ContaSegundo(QTimer* Timer, const TSaidaIntegrador& Saida)
{
    gTempoIntegracao = gTempoIntegracao.addSecs(-1);
    // From 00:00:15 the fifteenth tick reaches 00:00:00 and starts the run.
    if (gTempoIntegracao.toString(QStringLiteral("hh:mm:ss")) != QLatin1String("00:00:00"))
        return;
    // Stopped here, not just by the run's queued Desliga, which could arrive after another tick.
    Timer->stop();
    Inicia(Saida);
}
