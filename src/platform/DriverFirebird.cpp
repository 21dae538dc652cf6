#include "DriverFirebird.h"
#include "EntradaQt.h"

#include <QAbstractEventDispatcher>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <ibase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr short kDialeto = 3;
constexpr int kCharsetOctets = 1;
constexpr int kCharsetUtf8 = 4;

QString TextoErro(const ISC_STATUS* Status)
{
    QString texto;
    char buffer[1024];
    const ISC_STATUS* p = Status;
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" - ");
        texto += QString::fromUtf8(buffer);
    }
    return texto;
}

// The error's first code (its gds number) as the error's native code; empty without one.
QString CodigoErro(const ISC_STATUS* Status)
{
    return Status && Status[0] == isc_arg_gds && Status[1] ? QString::number(Status[1]) : QString();
}

// Whether the error is a write refused by a read-only transaction.
bool EscritaRecusada(const ISC_STATUS* Status)
{
    for (int i = 0; i + 1 < ISC_STATUS_LENGTH && Status[i] != isc_arg_end; i += 2) {
        if (Status[i] == isc_arg_gds && Status[i + 1] == isc_read_only_trans)
            return true;
        if (Status[i] == isc_arg_cstring)
            ++i;  // length, then the text
    }
    return false;
}

// Descriptor area of a statement, owning the buffers of its variables.
struct Sqlda {
    XSQLDA* da = nullptr;
    std::vector<std::unique_ptr<char[]>> buffers;
    std::vector<short> indicadores;

    explicit Sqlda(int n = 1) { aloca(n); }
    ~Sqlda() { std::free(da); }
    Sqlda(const Sqlda&) = delete;
    Sqlda& operator=(const Sqlda&) = delete;

    void aloca(int n)
    {
        std::free(da);
        if (n < 1)
            n = 1;
        da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        da->version = SQLDA_VERSION1;
        da->sqln = static_cast<ISC_SHORT>(n);
    }
    // Buffers for every output variable as described by the server.
    void preparaSaida()
    {
        buffers.clear();
        indicadores.assign(da->sqld, 0);
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            int tamanho = v.sqllen;
            if ((v.sqltype & ~1) == SQL_VARYING)
                tamanho += sizeof(short);
            buffers.emplace_back(new char[tamanho + 1]());
            v.sqldata = buffers.back().get();
            v.sqlind = &indicadores[i];
            v.sqltype |= 1;
        }
    }
};

QString DecimalExato(qint64 Valor, int Escala)
{
    // Escala < 0: Valor * 10^Escala written with -Escala decimals.
    const bool negativo = Valor < 0;
    QString digitos = QString::number(Valor);
    if (negativo)
        digitos.remove(0, 1);
    const int casas = -Escala;
    while (digitos.size() <= casas)
        digitos.prepend('0');
    digitos.insert(digitos.size() - casas, '.');
    return negativo ? QStringLiteral("-") + digitos : digitos;
}

QString TextoDouble(double Valor) { return QString::number(Valor, 'g', QLocale::FloatingPointShortest); }

QMetaType TipoQt(const XSQLVAR& V)
{
    switch (V.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return QMetaType((V.sqlsubtype & 0xFF) == kCharsetOctets ? QMetaType::QByteArray : QMetaType::QString);
    case SQL_SHORT:
    case SQL_LONG:
        return QMetaType(V.sqlscale < 0 ? QMetaType::Double : QMetaType::Int);
    case SQL_INT64:
        return QMetaType(V.sqlscale < 0 ? QMetaType::Double : QMetaType::LongLong);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType(QMetaType::Double);
    case SQL_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    case SQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case SQL_TYPE_TIME:
        return QMetaType(QMetaType::QTime);
    case SQL_BLOB:
        return QMetaType(V.sqlsubtype == 1 ? QMetaType::QString : QMetaType::QByteArray);
    case SQL_BOOLEAN:
        return QMetaType(QMetaType::Bool);
    default:
        return QMetaType(QMetaType::QVariant);
    }
}

}  // namespace

namespace {
class TResultadoFirebird;

// A prepared statement with its descriptors.
struct TComandoFirebird {
    isc_stmt_handle Stmt = 0;
    QByteArray Sql;
    int Tipo = 0;  // isc_info_sql_stmt_...
    Sqlda Saida{20};
    Sqlda Entrada{10};
    // Each parameter as the statement describes it: filling the parameters for one
    // execution changes the descriptor (a null or a value goes as text), and every
    // execution starts again from this.
    struct TParametro {
        ISC_SHORT Tipo = 0, Subtipo = 0, Escala = 0, Tamanho = 0;
    };
    std::vector<TParametro> Parametros;
    // The output's buffers and its record, made at the first execution: a statement kept
    // prepared describes the same columns at every execution.
    bool SaidaPronta = false;
    QSqlRecord Registro;
};

void DescartaComando(TComandoFirebird& C)
{
    if (!C.Stmt)
        return;
    ISC_STATUS_ARRAY s2 = {};
    isc_dsql_free_statement(s2, &C.Stmt, DSQL_drop);
}
}  // namespace

struct TDriverFirebird::Privado {
    isc_db_handle Db = 0;
    isc_tr_handle Trans = 0;  // explicit transaction, or 0
    ISC_STATUS_ARRAY Status = {};
    // ReutilizaComandos: results keep their statement prepared between executions.
    bool Reutiliza = false;
    std::vector<TResultadoFirebird*> Preparados;  // results keeping one now

    // Every kept statement freed.
    void LiberaPreparados();

    // Statements that ran well, kept prepared for the next query of the same text on
    // this connection (the most recent last): the sale screen runs the same few
    // statements for every item, and preparing one costs more than running it. Like the
    // kept read transaction, a prepared statement keeps its tables from being dropped or
    // redefined, so they are freed with it: before DDL of the thread
    // (EncerraLeiturasFirebird), after a few idle seconds and at close.
    std::vector<std::unique_ptr<TComandoFirebird>> Guardados;
    static constexpr size_t MaxGuardados = 64;

    std::unique_ptr<TComandoFirebird> TomaGuardado(const QByteArray& Sql)
    {
        for (auto i = Guardados.rbegin(); i != Guardados.rend(); ++i)
            if ((*i)->Sql == Sql) {
                std::unique_ptr<TComandoFirebird> c = std::move(*i);
                Guardados.erase(std::next(i).base());
                return c;
            }
        return nullptr;
    }
    void Guarda(std::unique_ptr<TComandoFirebird> C)
    {
        if (!Db) {
            DescartaComando(*C);
            return;
        }
        Guardados.push_back(std::move(C));
        if (Guardados.size() > MaxGuardados) {
            DescartaComando(*Guardados.front());
            Guardados.erase(Guardados.begin());
        }
        AgendaOcio();
    }
    void LiberaGuardados()
    {
        for (auto& c : Guardados)
            DescartaComando(*c);
        Guardados.clear();
    }
    // The kept read transaction and statements, ended (idle, before DDL).
    void Encerra()
    {
        EncerraLeitura();
        LiberaGuardados();
    }

    // Selects outside an explicit transaction share one read-only read-committed
    // transaction, started at the first of them and kept until the connection closes.
    // Every transaction start rewrites the header page and a read-only one is marked
    // committed on its inventory page at once: two synced writes under forced writes
    // for a transaction of its own per select. Read committed, each select still sees
    // every commit made before it; being committed from its start, the kept one holds
    // back no garbage collection.
    // While it is open the engine keeps every table and procedure a select read in it
    // from being dropped or redefined, so it is also ended before a DDL statement of any
    // connection of the same thread (EncerraLeiturasFirebird) and after a few idle
    // seconds (where the connection's thread runs an event loop): another program's DDL
    // waits no longer than that.
    isc_tr_handle TransLeitura = 0;
    QTimer* FimLeitura = nullptr;  // owned by the driver

    // IDs reserved from a table's identity generator (ProximoId): each reservation bumps
    // the generator once for a whole block, so only one commit in a block rewrites the
    // generator page. A block reserved in a transaction that is rolled back is dropped:
    // its generator change may not have reached the disk.
    struct TBlocoIds {
        QString Gerador;
        qint64 Proximo = 1;
        qint64 Ultimo = 0;
        bool NestaTransacao = false;
    };
    QHash<QString, TBlocoIds> Blocos;
    void DescartaBlocosDaTransacao()
    {
        for (auto i = Blocos.begin(); i != Blocos.end(); ++i)
            if (i->NestaTransacao) {
                i->Proximo = 1;
                i->Ultimo = 0;
                i->NestaTransacao = false;
            }
    }

    // The kept read transaction (started when there is none), or null on failure.
    isc_tr_handle* TransacaoDeLeitura()
    {
        if (!TransLeitura && !IniciaTransacao(&TransLeitura, true)) {
            TransLeitura = 0;
            return nullptr;
        }
        AgendaOcio();
        return &TransLeitura;
    }
    // (Re)starts the idle count, where the connection's thread runs an event loop.
    void AgendaOcio()
    {
        if (FimLeitura && FimLeitura->thread() == QThread::currentThread() && QAbstractEventDispatcher::instance())
            FimLeitura->start();
    }

    // Ends the kept read transaction, if any (a failed select drops it: the next one
    // starts another).
    void EncerraLeitura()
    {
        if (!TransLeitura)
            return;
        ISC_STATUS_ARRAY s2 = {};
        if (isc_commit_transaction(s2, &TransLeitura))
            isc_rollback_transaction(s2, &TransLeitura);
        TransLeitura = 0;
    }

    // How long a transaction begun from now waits for a row another transaction holds
    // (EsperaDeBloqueio).
    int SegundosDeBloqueio = TDriverFirebird::SegundosDeBloqueioPadrao;

    // Leitura: a read-only read-committed transaction; otherwise a write one, whose
    // commit marks its state on a page (one synced write even when it changed nothing).
    // Either waits SegundosDeBloqueio for a row another transaction holds.
    bool IniciaTransacao(isc_tr_handle* Tr, bool Leitura = false)
    {
        const auto s = static_cast<quint32>(SegundosDeBloqueio);
        const char tpb[] = {isc_tpb_version3,
                            Leitura ? char(isc_tpb_read) : char(isc_tpb_write),
                            isc_tpb_read_committed,
                            isc_tpb_rec_version,
                            isc_tpb_wait,
                            isc_tpb_lock_timeout,
                            4,
                            char(s & 0xff),
                            char((s >> 8) & 0xff),
                            char((s >> 16) & 0xff),
                            char((s >> 24) & 0xff)};
        *Tr = 0;
        return !isc_start_transaction(Status, Tr, 1, &Db, static_cast<unsigned short>(sizeof tpb), tpb);
    }
};

namespace {

class TResultadoFirebird : public QSqlResult {
public:
    explicit TResultadoFirebird(const TDriverFirebird* Driver) : QSqlResult(Driver), FDriver(Driver) {}
    ~TResultadoFirebird() override { LiberaComando(); }

    // Frees the statement kept prepared, if any; Guarda: it ran well and is kept by the
    // connection for the next query of its text.
    void LiberaComando(bool Guarda = false);

protected:
    // A positional value stored as it is. Qt's own also files a name for the position,
    // made and hashed as a text at every value, which nothing here reads (the statements
    // take their values by position): that was a tenth of a large load's time.
    void bindValue(int Posicao, const QVariant& Valor, QSql::ParamType Tipo) override
    {
        if (Tipo != QSql::In || Posicao < 0) {
            QSqlResult::bindValue(Posicao, Valor, Tipo);
            return;
        }
        QVariantList& valores = boundValues();
        if (valores.size() <= Posicao)
            valores.resize(Posicao + 1);
        valores[Posicao] = Valor;
    }
    QVariant data(int Coluna) override
    {
        if (at() < 0 || at() >= int(FLinhas.size()) || Coluna < 0 || Coluna >= FLinhas[at()].size())
            return QVariant();
        return FLinhas[at()][Coluna];
    }
    bool isNull(int Coluna) override { return data(Coluna).isNull(); }
    bool reset(const QString& Sql) override
    {
        if (!prepare(Sql))
            return false;
        return exec();
    }
    bool fetch(int i) override
    {
        if (i < 0 || i >= int(FLinhas.size()))
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(FLinhas.size()) - 1); }
    int size() override { return isSelect() ? int(FLinhas.size()) : -1; }
    int numRowsAffected() override { return FAfetadas; }
    QSqlRecord record() const override { return FRegistro; }
    QVariant handle() const override { return QVariant(); }
    void detachFromResultSet() override {}

    bool prepare(const QString& Sql) override
    {
        Limpa();
        setQuery(Sql);
        return true;
    }
    bool exec() override;

private:
    // One execution; outside an explicit transaction Leitura runs a select in a read-only one.
    bool Executa(bool Leitura);
    void Limpa()
    {
        FLinhas.clear();
        FRegistro = QSqlRecord();
        FAfetadas = -1;
        setAt(QSql::BeforeFirstRow);
        setActive(false);
        setSelect(false);
    }
    bool Erro(const QString& Texto, QSqlError::ErrorType Tipo, const ISC_STATUS* Status)
    {
        setLastError(QSqlError(Texto, TextoErro(Status), Tipo, CodigoErro(Status)));
        return false;
    }
    // Allocates and prepares Sql into FComando (describing its input and output).
    bool PreparaComando(const QByteArray& Sql, isc_tr_handle* Tr, ISC_STATUS* Status);
    bool PreencheParametros(isc_tr_handle* Tr, Sqlda& Entrada, ISC_STATUS* Status);
    QVariant LeValor(const XSQLVAR& V, isc_tr_handle* Tr, ISC_STATUS* Status);
    bool LeBlob(ISC_QUAD Id, bool Texto, isc_tr_handle* Tr, ISC_STATUS* Status, QVariant& Valor);
    bool GravaBlob(const QByteArray& Dados, isc_tr_handle* Tr, ISC_STATUS* Status, ISC_QUAD& Id);

    const TDriverFirebird* FDriver;
    // The prepared statement of the last execution (kept for the next one of the same
    // text while the driver reuses statements).
    using TComando = TComandoFirebird;
    std::unique_ptr<TComando> FComando;
    std::vector<QVariantList> FLinhas;
    QSqlRecord FRegistro;
    int FAfetadas = -1;
    // The last execution failed for writing in a read-only transaction.
    bool FEscritaRecusada = false;
};

bool TResultadoFirebird::LeBlob(ISC_QUAD Id, bool Texto, isc_tr_handle* Tr, ISC_STATUS* Status, QVariant& Valor)
{
    isc_blob_handle blob = 0;
    if (isc_open_blob2(Status, &FDriver->d->Db, Tr, &blob, &Id, 0, nullptr))
        return false;
    QByteArray dados;
    char buffer[16384];
    for (;;) {
        unsigned short lidos = 0;
        const ISC_STATUS r = isc_get_segment(Status, &blob, &lidos, sizeof buffer, buffer);
        if (r && r != isc_segment) {
            if (r == isc_segstr_eof)
                break;
            ISC_STATUS_ARRAY ignora;
            isc_close_blob(ignora, &blob);
            return false;
        }
        dados.append(buffer, lidos);
    }
    isc_close_blob(Status, &blob);
    Valor = Texto ? QVariant(QString::fromUtf8(dados)) : QVariant(dados);
    return true;
}

bool TResultadoFirebird::GravaBlob(const QByteArray& Dados, isc_tr_handle* Tr, ISC_STATUS* Status, ISC_QUAD& Id)
{
    isc_blob_handle blob = 0;
    std::memset(&Id, 0, sizeof Id);
    if (isc_create_blob2(Status, &FDriver->d->Db, Tr, &blob, &Id, 0, nullptr))
        return false;
    for (qsizetype pos = 0; pos < Dados.size(); pos += 32768) {
        const qsizetype n = std::min<qsizetype>(32768, Dados.size() - pos);
        if (isc_put_segment(Status, &blob, static_cast<unsigned short>(n), Dados.constData() + pos)) {
            ISC_STATUS_ARRAY ignora;
            isc_cancel_blob(ignora, &blob);
            return false;
        }
    }
    return !isc_close_blob(Status, &blob);
}

QVariant TResultadoFirebird::LeValor(const XSQLVAR& V, isc_tr_handle* Tr, ISC_STATUS* Status)
{
    if ((V.sqltype & 1) && V.sqlind && *V.sqlind < 0)
        return QVariant(TipoQt(V));
    const char* p = V.sqldata;
    const int escala = V.sqlscale;
    auto numero = [&](qint64 bruto) -> QVariant {
        if (escala >= 0)
            return (V.sqltype & ~1) == SQL_INT64 ? QVariant(bruto) : QVariant(int(bruto));
        const QString exato = DecimalExato(bruto, escala);
        if (numericalPrecisionPolicy() == QSql::HighPrecision)
            return exato;
        return exato.toDouble();
    };
    switch (V.sqltype & ~1) {
    case SQL_TEXT: {
        const int charset = V.sqlsubtype & 0xFF;
        if (charset == kCharsetOctets)
            return QByteArray(p, V.sqllen);
        QString s = QString::fromUtf8(p, V.sqllen);
        // UTF-8 buffers hold four bytes a character: keep the column's own width.
        if (charset == kCharsetUtf8) {
            const int largura = V.sqllen / 4;
            if (s.size() > largura)
                s.truncate(largura);
        }
        return s;
    }
    case SQL_VARYING: {
        short n;
        std::memcpy(&n, p, sizeof n);
        if ((V.sqlsubtype & 0xFF) == kCharsetOctets)
            return QByteArray(p + sizeof(short), n);
        return QString::fromUtf8(p + sizeof(short), n);
    }
    case SQL_SHORT: {
        short v;
        std::memcpy(&v, p, sizeof v);
        return numero(v);
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, p, sizeof v);
        return numero(v);
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, p, sizeof v);
        return numero(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        // The float's own shortest text, so 0.29 stored in a FLOAT reads back as 0.29.
        return QString::number(v, 'g', QLocale::FloatingPointShortest).toDouble();
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        struct tm t = {};
        isc_decode_timestamp(&ts, &t);
        const int ms = (ts.timestamp_time % 10000) / 10;
        return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec, ms));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        struct tm t = {};
        isc_decode_sql_date(&d, &t);
        return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME h;
        std::memcpy(&h, p, sizeof h);
        struct tm t = {};
        isc_decode_sql_time(&h, &t);
        return QTime(t.tm_hour, t.tm_min, t.tm_sec, (h % 10000) / 10);
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        QVariant valor;
        if (!LeBlob(id, V.sqlsubtype == 1, Tr, Status, valor))
            return QVariant();
        return valor;
    }
    case SQL_BOOLEAN:
        return *reinterpret_cast<const unsigned char*>(p) != 0;
    default:
        return QVariant();
    }
}

bool TResultadoFirebird::PreencheParametros(isc_tr_handle* Tr, Sqlda& Entrada, ISC_STATUS* Status)
{
    const QVariantList valores = boundValues();
    if (valores.size() < Entrada.da->sqld) {
        setLastError(QSqlError(QStringLiteral("Parâmetros insuficientes"),
                               QStringLiteral("%1 parâmetros esperados, %2 informados").arg(Entrada.da->sqld).arg(valores.size()),
                               QSqlError::StatementError));
        return false;
    }
    Entrada.buffers.clear();
    Entrada.indicadores.assign(Entrada.da->sqld, 0);
    for (int i = 0; i < Entrada.da->sqld; ++i) {
        XSQLVAR& v = Entrada.da->sqlvar[i];
        const TComandoFirebird::TParametro& descrito = FComando->Parametros[i];
        v.sqltype = descrito.Tipo;
        v.sqlsubtype = descrito.Subtipo;
        v.sqlscale = descrito.Escala;
        v.sqllen = descrito.Tamanho;
        const QVariant& valor = valores[i];
        const int tipoAlvo = v.sqltype & ~1;
        v.sqlind = &Entrada.indicadores[i];
        if (valor.isNull()) {
            Entrada.indicadores[i] = -1;
            v.sqltype = SQL_TEXT | 1;
            v.sqllen = 0;
            v.sqlsubtype = kCharsetUtf8;
            Entrada.buffers.emplace_back(new char[1]());
            v.sqldata = Entrada.buffers.back().get();
            continue;
        }
        QByteArray bytes;
        int charset = kCharsetUtf8;
        const int tipo = valor.typeId();
        if (tipo == QMetaType::QByteArray) {
            bytes = valor.toByteArray();
            charset = kCharsetOctets;
        } else if (tipo == QMetaType::Double || tipo == QMetaType::Float) {
            bytes = TextoDouble(valor.toDouble()).toLatin1();
        } else if (tipo == QMetaType::QDate) {
            bytes = valor.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        } else if (tipo == QMetaType::QTime) {
            bytes = valor.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        } else if (tipo == QMetaType::QDateTime) {
            bytes = valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        } else if (tipo == QMetaType::Bool) {
            if (tipoAlvo == SQL_BOOLEAN)
                bytes = valor.toBool() ? "TRUE" : "FALSE";
            else
                bytes = valor.toBool() ? "1" : "0";
        } else {
            bytes = valor.toString().toUtf8();
        }
        if (tipoAlvo == SQL_BLOB) {
            ISC_QUAD id;
            if (!GravaBlob(bytes, Tr, Status, id))
                return Erro(QStringLiteral("Não foi possível gravar o blob"), QSqlError::StatementError, Status);
            Entrada.buffers.emplace_back(new char[sizeof id]);
            std::memcpy(Entrada.buffers.back().get(), &id, sizeof id);
            v.sqldata = Entrada.buffers.back().get();
            v.sqltype = SQL_BLOB | 1;
            v.sqllen = sizeof id;
            continue;
        }
        if (bytes.size() > 32765) {
            setLastError(QSqlError(QStringLiteral("Parâmetro longo demais"), QString(), QSqlError::StatementError));
            return false;
        }
        // The server converts the text to the parameter's own type.
        Entrada.buffers.emplace_back(new char[bytes.size() + 1]);
        std::memcpy(Entrada.buffers.back().get(), bytes.constData(), bytes.size());
        v.sqldata = Entrada.buffers.back().get();
        v.sqltype = SQL_TEXT | 1;
        v.sqllen = static_cast<ISC_SHORT>(bytes.size());
        v.sqlsubtype = static_cast<ISC_SHORT>(charset);
        v.sqlscale = 0;
    }
    return true;
}

void TResultadoFirebird::LiberaComando(bool Guarda)
{
    if (!FComando)
        return;
    const int tipo = FComando->Tipo;
    if (Guarda && FComando->Stmt && tipo != isc_info_sql_stmt_ddl && tipo != isc_info_sql_stmt_start_trans &&
        tipo != isc_info_sql_stmt_commit && tipo != isc_info_sql_stmt_rollback)
        FDriver->d->Guarda(std::move(FComando));
    else
        DescartaComando(*FComando);
    FComando.reset();
    auto& lista = FDriver->d->Preparados;
    lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
}

bool TResultadoFirebird::PreparaComando(const QByteArray& Sql, isc_tr_handle* Tr, ISC_STATUS* Status)
{
    FComando = std::make_unique<TComando>();
    TComando& c = *FComando;
    c.Sql = Sql;
    if (isc_dsql_allocate_statement(Status, &FDriver->d->Db, &c.Stmt))
        return Erro(QStringLiteral("Não foi possível alocar o comando"), QSqlError::StatementError, Status);
    if (isc_dsql_prepare(Status, Tr, &c.Stmt, 0, Sql.constData(), kDialeto, c.Saida.da))
        return Erro(QStringLiteral("Não foi possível preparar o comando"), QSqlError::StatementError, Status);
    if (c.Saida.da->sqld > c.Saida.da->sqln) {
        c.Saida.aloca(c.Saida.da->sqld);
        isc_dsql_describe(Status, &c.Stmt, kDialeto, c.Saida.da);
    }
    char itemTipo[] = {isc_info_sql_stmt_type};
    char infoTipo[16] = {};
    isc_dsql_sql_info(Status, &c.Stmt, sizeof itemTipo, itemTipo, sizeof infoTipo, infoTipo);
    if (infoTipo[0] == isc_info_sql_stmt_type) {
        const short n = static_cast<short>(isc_vax_integer(infoTipo + 1, 2));
        c.Tipo = static_cast<int>(isc_vax_integer(infoTipo + 3, n));
    }
    if (c.Tipo == isc_info_sql_stmt_start_trans || c.Tipo == isc_info_sql_stmt_commit ||
        c.Tipo == isc_info_sql_stmt_rollback)
        return true;
    isc_dsql_describe_bind(Status, &c.Stmt, kDialeto, c.Entrada.da);
    if (c.Entrada.da->sqld > c.Entrada.da->sqln) {
        c.Entrada.aloca(c.Entrada.da->sqld);
        isc_dsql_describe_bind(Status, &c.Stmt, kDialeto, c.Entrada.da);
    }
    for (int i = 0; i < c.Entrada.da->sqld; ++i) {
        const XSQLVAR& v = c.Entrada.da->sqlvar[i];
        c.Parametros.push_back({v.sqltype, v.sqlsubtype, v.sqlscale, v.sqllen});
    }
    return true;
}

namespace {
bool EhSelect(int Tipo) { return Tipo == isc_info_sql_stmt_select || Tipo == isc_info_sql_stmt_select_for_upd; }
}  // namespace

// A statement outside an explicit transaction that is not a select gets a write
// transaction of its own, committed after it. A select (known once prepared) runs in the
// connection's kept read-only one; a select that writes after all (a selectable
// procedure, an execute block) is refused there and runs again in a write one.
bool TResultadoFirebird::exec()
{
    const bool propria = FDriver->d->Trans == 0;
    const bool conhecido = FComando && FComando->Sql == lastQuery().toUtf8();
    if (!propria || (conhecido && !EhSelect(FComando->Tipo)))
        return Executa(false);
    if (Executa(true))
        return true;
    if (!FEscritaRecusada)
        return false;
    return Executa(false);
}

bool TResultadoFirebird::Executa(bool Leitura)
{
    Limpa();
    FEscritaRecusada = false;
    TDriverFirebird::Privado* drv = FDriver->d;
    if (!FDriver->isOpen()) {
        setLastError(QSqlError(QStringLiteral("Banco de dados não conectado"), QString(), QSqlError::ConnectionError));
        return false;
    }
    ISC_STATUS_ARRAY status = {};
    const bool propria = drv->Trans == 0;
    const QByteArray sql = lastQuery().toUtf8();
    // A select of its own runs in the connection's kept read transaction, except one that
    // reads the monitoring tables (their snapshot lasts as long as the transaction): it
    // gets a read-only transaction of its own. Anything else of its own runs in a write
    // transaction committed after it.
    bool mantida =
        propria && Leitura && !QLatin1String(sql).contains(QLatin1String("MON$"), Qt::CaseInsensitive);
    isc_tr_handle trProprio = 0;
    isc_tr_handle* tr = !propria ? &drv->Trans : mantida ? drv->TransacaoDeLeitura() : &trProprio;
    if (!tr || (propria && !mantida && !drv->IniciaTransacao(tr, Leitura)))
        return Erro(QStringLiteral("Não foi possível iniciar a transação"), QSqlError::TransactionError, drv->Status);

    bool cursorAberto = false;
    auto termina = [&](bool ok) -> bool {
        ISC_STATUS_ARRAY s2 = {};
        if (ok && drv->Reutiliza && FComando) {
            // Kept for the next execution; an open cursor is closed for it.
            if (cursorAberto)
                isc_dsql_free_statement(s2, &FComando->Stmt, DSQL_close);
            if (std::find(drv->Preparados.begin(), drv->Preparados.end(), this) == drv->Preparados.end())
                drv->Preparados.push_back(this);
        } else if (ok && FComando) {
            if (cursorAberto)
                isc_dsql_free_statement(s2, &FComando->Stmt, DSQL_close);
            LiberaComando(true);
        } else {
            LiberaComando();
        }
        if (mantida) {
            // Kept while it serves; a failed select ends it (a lost connection leaves
            // nothing to keep) and the next starts another.
            if (!ok) {
                FEscritaRecusada = EscritaRecusada(status);
                drv->EncerraLeitura();
            }
        } else if (propria) {
            if (ok) {
                if (isc_commit_transaction(status, tr)) {
                    isc_rollback_transaction(s2, tr);
                    FLinhas.clear();
                    return Erro(QStringLiteral("Não foi possível confirmar a transação"), QSqlError::TransactionError, status);
                }
            } else {
                if (Leitura && EscritaRecusada(status))
                    FEscritaRecusada = true;
                isc_rollback_transaction(s2, tr);
            }
        }
        return ok;
    };

    if (FComando && FComando->Sql != sql)
        LiberaComando(true);  // (kept after a good execution)
    if (!FComando)
        FComando = drv->TomaGuardado(sql);
    if (!FComando && !PreparaComando(sql, tr, status))
        return termina(false);
    TComando& c = *FComando;
    const int tipoComando = c.Tipo;
    if (propria && Leitura && !EhSelect(tipoComando)) {
        // Not a select: it runs in a write transaction of its own (a read-only one of its
        // own, which did nothing, is dropped; the kept one stays).
        if (!mantida)
            isc_rollback_transaction(status, tr);
        mantida = Leitura = false;
        tr = &trProprio;
        if (!drv->IniciaTransacao(tr))
            return Erro(QStringLiteral("Não foi possível iniciar a transação"), QSqlError::TransactionError, drv->Status);
    }
    if (tipoComando == isc_info_sql_stmt_ddl)
        EncerraLeiturasFirebird();  // they would hold the objects the DDL changes
    if (tipoComando == isc_info_sql_stmt_start_trans || tipoComando == isc_info_sql_stmt_commit ||
        tipoComando == isc_info_sql_stmt_rollback) {
        // Transactions are the driver's business; such statements do nothing here.
        setActive(true);
        return termina(true);
    }

    if (c.Entrada.da->sqld > 0 && !PreencheParametros(tr, c.Entrada, status))
        return termina(false);
    XSQLDA* daEntrada = c.Entrada.da->sqld > 0 ? c.Entrada.da : nullptr;

    Sqlda& saida = c.Saida;
    if (!c.SaidaPronta) {
        saida.preparaSaida();
        for (int i = 0; i < saida.da->sqld; ++i) {
            const XSQLVAR& v = saida.da->sqlvar[i];
            QSqlField campo(QString::fromUtf8(v.aliasname, v.aliasname_length), TipoQt(v),
                            QString::fromUtf8(v.relname, v.relname_length));
            campo.setLength(v.sqllen);
            campo.setPrecision(-v.sqlscale);
            c.Registro.append(campo);
        }
        c.SaidaPronta = true;
    }
    FRegistro = c.Registro;

    const bool ehSelect = EhSelect(tipoComando);
    if (ehSelect) {
        if (isc_dsql_execute(status, tr, &c.Stmt, kDialeto, daEntrada)) {
            Erro(QStringLiteral("Não foi possível executar o comando"), QSqlError::StatementError, status);
            return termina(false);
        }
        cursorAberto = true;
        for (;;) {
            const ISC_STATUS r = isc_dsql_fetch(status, &c.Stmt, kDialeto, saida.da);
            if (r == 100)
                break;
            if (r) {
                Erro(QStringLiteral("Não foi possível ler o resultado"), QSqlError::StatementError, status);
                return termina(false);
            }
            QVariantList linha;
            linha.reserve(saida.da->sqld);
            for (int i = 0; i < saida.da->sqld; ++i)
                linha << LeValor(saida.da->sqlvar[i], tr, status);
            FLinhas.push_back(std::move(linha));
        }
        setSelect(true);
    } else {
        const bool comSaida = saida.da->sqld > 0;
        if (isc_dsql_execute2(status, tr, &c.Stmt, kDialeto, daEntrada, comSaida ? saida.da : nullptr)) {
            Erro(QStringLiteral("Não foi possível executar o comando"), QSqlError::StatementError, status);
            return termina(false);
        }
        if (comSaida) {
            // RETURNING and procedures: their one row reads like a select's.
            QVariantList linha;
            for (int i = 0; i < saida.da->sqld; ++i)
                linha << LeValor(saida.da->sqlvar[i], tr, status);
            FLinhas.push_back(std::move(linha));
            setSelect(true);
        }
        char itemReg[] = {isc_info_sql_records};
        char infoReg[64] = {};
        if (!isc_dsql_sql_info(status, &c.Stmt, sizeof itemReg, itemReg, sizeof infoReg, infoReg) &&
            infoReg[0] == isc_info_sql_records) {
            int afetadas = 0;
            const char* p = infoReg + 3;
            while (*p != isc_info_end && p < infoReg + sizeof infoReg - 3) {
                const char item = *p++;
                const short n = static_cast<short>(isc_vax_integer(p, 2));
                p += 2;
                const int valor = static_cast<int>(isc_vax_integer(p, n));
                p += n;
                if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
                    item == isc_info_req_delete_count)
                    afetadas += valor;
            }
            FAfetadas = afetadas;
        }
    }
    setActive(true);
    return termina(true);
}

}  // namespace

namespace {

// The open connections with the thread that uses each, for EncerraLeiturasFirebird.
struct TAbertas {
    QMutex Trava;
    std::vector<std::pair<TDriverFirebird::Privado*, QThread*>> Lista;
};

TAbertas& Abertas()
{
    // Never destroyed: connections may close while the program's statics are destroyed.
    static TAbertas* a = new TAbertas;
    return *a;
}

void RegistraAberta(TDriverFirebird::Privado* D, bool Aberta)
{
    TAbertas& a = Abertas();
    const QMutexLocker trava(&a.Trava);
    a.Lista.erase(std::remove_if(a.Lista.begin(), a.Lista.end(), [D](const auto& p) { return p.first == D; }),
                  a.Lista.end());
    if (Aberta)
        a.Lista.emplace_back(D, QThread::currentThread());
}

}  // namespace

void EncerraLeiturasFirebird()
{
    TAbertas& a = Abertas();
    const QMutexLocker trava(&a.Trava);
    for (const auto& [d, thread] : a.Lista)
        if (thread == QThread::currentThread())
            d->Encerra();
}

void TDriverFirebird::Privado::LiberaPreparados()
{
    // (Each result takes itself off the list.)
    while (!Preparados.empty())
        Preparados.back()->LiberaComando();
}

TDriverFirebird::TDriverFirebird(QObject* Parent) : QSqlDriver(Parent), d(new Privado)
{
    d->FimLeitura = new QTimer(this);
    d->FimLeitura->setSingleShot(true);
    d->FimLeitura->setInterval(SegundosLeituraOciosa * 1000);
    Liga(d->FimLeitura, &QTimer::timeout, this, [this] { d->Encerra(); });
}

TDriverFirebird::~TDriverFirebird()
{
    close();
    delete d;
}

bool TDriverFirebird::hasFeature(DriverFeature F) const
{
    switch (F) {
    case Transactions:
    case QuerySize:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LowPrecisionNumbers:
    case FinishQuery:
        return true;
    default:
        return false;
    }
}

bool TDriverFirebird::open(const QString& Db, const QString& User, const QString& Password, const QString& Host, int Port,
                           const QString& ConnOpts)
{
    if (isOpen())
        close();
    QByteArray charset = "UTF8";
    QByteArray papel;
    for (const QString& opcao : ConnOpts.split(';', Qt::SkipEmptyParts)) {
        const QString nome = opcao.section('=', 0, 0).trimmed().toUpper();
        const QString valor = opcao.section('=', 1).trimmed();
        if (nome == QLatin1String("ISC_DPB_LC_CTYPE"))
            charset = valor.toLatin1();
        else if (nome == QLatin1String("ISC_DPB_SQL_ROLE_NAME"))
            papel = valor.toUtf8();
    }
    QByteArray dpb;
    dpb += char(isc_dpb_version1);
    auto adiciona = [&dpb](char item, const QByteArray& valor) {
        dpb += item;
        dpb += char(std::min<qsizetype>(valor.size(), 255));
        dpb += valor.left(255);
    };
    adiciona(isc_dpb_user_name, User.isEmpty() ? QByteArray("SYSDBA") : User.toUtf8());
    if (!Password.isEmpty())
        adiciona(isc_dpb_password, Password.toUtf8());
    adiciona(isc_dpb_lc_ctype, charset);
    if (!papel.isEmpty())
        adiciona(isc_dpb_sql_role_name, papel);
    dpb += char(isc_dpb_sql_dialect);
    dpb += char(1);
    dpb += char(kDialeto);

    QString alvo = Db;
    if (!Host.isEmpty())
        alvo = Host + (Port > 0 ? QStringLiteral("/%1").arg(Port) : QString()) + ':' + Db;
    const QByteArray alvo8 = alvo.toUtf8();
    d->Db = 0;
    if (isc_attach_database(d->Status, 0, alvo8.constData(), &d->Db, static_cast<short>(dpb.size()), dpb.constData())) {
        setLastError(QSqlError(QStringLiteral("Não foi possível conectar ao banco de dados"), TextoErro(d->Status),
                               QSqlError::ConnectionError));
        setOpenError(true);
        d->Db = 0;
        return false;
    }
    d->Blocos.clear();
    setOpen(true);
    setOpenError(false);
    RegistraAberta(d, true);
    return true;
}

void TDriverFirebird::close()
{
    if (!isOpen())
        return;
    ISC_STATUS_ARRAY status = {};
    RegistraAberta(d, false);
    d->LiberaPreparados();
    d->Encerra();
    if (d->FimLeitura->thread() == QThread::currentThread())
        d->FimLeitura->stop();
    if (d->Trans)
        isc_rollback_transaction(status, &d->Trans);
    d->Trans = 0;
    d->Blocos.clear();
    isc_detach_database(status, &d->Db);
    d->Db = 0;
    setOpen(false);
    setOpenError(false);
}

QSqlResult* TDriverFirebird::createResult() const { return new TResultadoFirebird(this); }

bool TDriverFirebird::beginTransaction()
{
    if (!isOpen() || d->Trans)
        return false;
    if (!d->IniciaTransacao(&d->Trans)) {
        setLastError(QSqlError(QStringLiteral("Não foi possível iniciar a transação"), TextoErro(d->Status),
                               QSqlError::TransactionError, CodigoErro(d->Status)));
        d->Trans = 0;
        return false;
    }
    return true;
}

bool TDriverFirebird::commitTransaction()
{
    if (!d->Trans)
        return false;
    if (isc_commit_transaction(d->Status, &d->Trans)) {
        setLastError(QSqlError(QStringLiteral("Não foi possível confirmar a transação"), TextoErro(d->Status),
                               QSqlError::TransactionError, CodigoErro(d->Status)));
        ISC_STATUS_ARRAY s2 = {};
        isc_rollback_transaction(s2, &d->Trans);
        d->Trans = 0;
        d->DescartaBlocosDaTransacao();
        return false;
    }
    d->Trans = 0;
    for (auto i = d->Blocos.begin(); i != d->Blocos.end(); ++i)
        i->NestaTransacao = false;
    return true;
}

bool TDriverFirebird::rollbackTransaction()
{
    if (!d->Trans)
        return false;
    const bool ok = !isc_rollback_transaction(d->Status, &d->Trans);
    d->Trans = 0;
    d->DescartaBlocosDaTransacao();
    if (!ok)
        setLastError(QSqlError(QStringLiteral("Não foi possível desfazer a transação"), TextoErro(d->Status),
                               QSqlError::TransactionError));
    return ok;
}

QStringList TDriverFirebird::tables(QSql::TableType Tipo) const
{
    QStringList r;
    if (!isOpen())
        return r;
    QString filtro;
    if (Tipo & QSql::Tables)
        filtro += QStringLiteral("(RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL)");
    if (Tipo & QSql::Views)
        filtro += QString(filtro.isEmpty() ? "" : " OR ") + QStringLiteral("(RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NOT NULL)");
    if (Tipo & QSql::SystemTables)
        filtro += QString(filtro.isEmpty() ? "" : " OR ") + QStringLiteral("(RDB$SYSTEM_FLAG <> 0)");
    if (filtro.isEmpty())
        return r;
    QSqlQuery q(createResult());
    if (q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE ") + filtro +
               QStringLiteral(" ORDER BY 1")))
        while (q.next())
            r << q.value(0).toString();
    return r;
}

QSqlRecord TDriverFirebird::record(const QString& Tabela) const
{
    if (!isOpen())
        return QSqlRecord();
    QSqlQuery q(createResult());
    if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(escapeIdentifier(Tabela, TableName))))
        return QSqlRecord();
    return q.record();
}

QSqlIndex TDriverFirebird::primaryIndex(const QString& Tabela) const
{
    QSqlIndex indice(Tabela);
    if (!isOpen())
        return indice;
    const QSqlRecord campos = record(Tabela);
    QSqlQuery q(createResult());
    q.prepare(QStringLiteral(
        "SELECT TRIM(S.RDB$FIELD_NAME), TRIM(C.RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.RDB$RELATION_NAME = ? ORDER BY S.RDB$FIELD_POSITION"));
    q.addBindValue(Tabela.toUpper());
    if (q.exec())
        while (q.next()) {
            indice.setName(q.value(1).toString());
            indice.append(campos.contains(q.value(0).toString()) ? campos.field(q.value(0).toString())
                                                                  : QSqlField(q.value(0).toString()));
        }
    return indice;
}

QString TDriverFirebird::escapeIdentifier(const QString& Identificador, IdentifierType) const
{
    if (Identificador.startsWith('"') && Identificador.endsWith('"'))
        return Identificador;
    QString r = Identificador.toUpper();
    r.replace('"', QStringLiteral("\"\""));
    return '"' + r + '"';
}

QVariant TDriverFirebird::handle() const { return QVariant(); }

void TDriverFirebird::ReutilizaComandos(bool Reutiliza)
{
    d->Reutiliza = Reutiliza;
    if (!Reutiliza)
        d->LiberaPreparados();
}

qint64 TDriverFirebird::ProximoId(const QString& Tabela)
{
    if (!isOpen() || !d->Trans)
        return 0;
    Privado::TBlocoIds& bloco = d->Blocos[Tabela.toUpper()];
    if (bloco.Proximo > bloco.Ultimo) {
        if (bloco.Gerador.isEmpty()) {
            QSqlQuery q(createResult());
            q.prepare(QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$RELATION_FIELDS "
                                     "where RDB$RELATION_NAME = ? and RDB$FIELD_NAME = 'ID'"));
            q.addBindValue(Tabela.toUpper());
            if (!q.exec() || !q.next() || q.value(0).toString().isEmpty())
                return 0;
            bloco.Gerador = q.value(0).toString();
        }
        QSqlQuery q(createResult());
        if (!q.exec(QStringLiteral("select gen_id(%1, %2) from RDB$DATABASE")
                        .arg(escapeIdentifier(bloco.Gerador, TableName))
                        .arg(IdsPorBloco)) ||
            !q.next())
            return 0;
        bloco.Ultimo = q.value(0).toLongLong();
        bloco.Proximo = bloco.Ultimo - IdsPorBloco + 1;
        bloco.NestaTransacao = true;
    }
    return bloco.Proximo++;
}

int TDriverFirebird::EsperaDeBloqueio(int Segundos)
{
    const int anterior = d->SegundosDeBloqueio;
    d->SegundosDeBloqueio = std::max(Segundos, 0);
    return anterior;
}

int EsperaDeBloqueioFirebird(const QSqlDatabase& Db, int Segundos)
{
    auto* driver = qobject_cast<TDriverFirebird*>(Db.driver());
    return driver ? driver->EsperaDeBloqueio(Segundos) : -1;
}

qint64 ProximoIdFirebird(const QSqlDatabase& Db, const QString& Tabela)
{
    auto* driver = qobject_cast<TDriverFirebird*>(Db.driver());
    return driver ? driver->ProximoId(Tabela) : 0;
}

void ReutilizaComandosFirebird(const QSqlDatabase& Db, bool Reutiliza)
{
    if (auto* driver = qobject_cast<TDriverFirebird*>(Db.driver()))
        driver->ReutilizaComandos(Reutiliza);
}

void RegistraDriverFirebird()
{
    static bool registrado = false;
    if (registrado)
        return;
    registrado = true;
    QSqlDatabase::registerSqlDriver(QStringLiteral("QIBASE"), new QSqlDriverCreator<TDriverFirebird>);
}
