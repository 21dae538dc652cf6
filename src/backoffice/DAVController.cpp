#include "DAVController.h"

#include "BancoDados.h"
#include "Biblioteca.h"
#include "ClienteVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ReservaDocumento.h"
#include "Dialogs.h"
#include "UDataModule.h"
#include "UPAF.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcDAV, "pdv.dav")

using ConsultaBanco::Executa;
using ConsultaBanco::Numero;
using ConsultaBanco::Texto;

namespace {

bool EhMySQL(const QSqlDatabase& Db) { return Db.driverName() == BancoDados::DriverQt(BancoDados::bdMySQL); }

// NUMERO_DAV as a number, compared with a bound 64-bit integer; a number that is no
// digits matches nothing (instead of failing the statement on Firebird).
QString NumeroDavIgual(const QSqlDatabase& Db)
{
    return EhMySQL(Db) ? QStringLiteral("(CASE WHEN NUMERO_DAV REGEXP '^[0-9]{1,18}$' "
                                        "THEN CAST(NUMERO_DAV AS SIGNED) END) = ?")
                       : QStringLiteral("(CASE WHEN NUMERO_DAV SIMILAR TO '[0-9]{1,18}' "
                                        "THEN CAST(NUMERO_DAV AS BIGINT) END) = ?");
}

QSqlQuery Consulta(const QSqlDatabase& Db)
{
    QSqlQuery q(Db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

QString V(double Valor) { return Biblioteca::FormataQuantidadeValor(QStringLiteral("V"), Valor); }

// The header columns that ConsultaDAVId and ListaDAVPeriodo both read.
const char* const ColunasCabecalho =
    "ID, ID_PESSOA, CCF, COO, NUMERO_DAV, NUMERO_ECF, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, "
    "HORA_EMISSAO, SITUACAO, TAXA_ACRESCIMO, ACRESCIMO, TAXA_DESCONTO, DESCONTO, SUBTOTAL, VALOR, HASH_TRIPA, HASH";

TDavCabecalhoVO LeCabecalho(const QSqlQuery& q)
{
    TDavCabecalhoVO c;
    c.Id = q.value("ID").toInt();
    c.IdPessoa = q.value("ID_PESSOA").toInt();
    c.Ccf = q.value("CCF").toInt();
    c.Coo = q.value("COO").toInt();
    c.NumeroDav = Texto(q.value("NUMERO_DAV"));
    c.NumeroEcf = Texto(q.value("NUMERO_ECF"));
    c.NomeDestinatario = Texto(q.value("NOME_DESTINATARIO"));
    c.CpfCnpjDestinatario = Texto(q.value("CPF_CNPJ_DESTINATARIO"));
    c.DataEmissao = Texto(q.value("DATA_EMISSAO"));
    c.HoraEmissao = Texto(q.value("HORA_EMISSAO"));
    c.Situacao = Texto(q.value("SITUACAO"));
    c.TaxaAcrescimo = Numero(q.value("TAXA_ACRESCIMO"));
    c.Acrescimo = Numero(q.value("ACRESCIMO"));
    c.TaxaDesconto = Numero(q.value("TAXA_DESCONTO"));
    c.Desconto = Numero(q.value("DESCONTO"));
    c.Subtotal = Numero(q.value("SUBTOTAL"));
    c.Valor = Numero(q.value("VALOR"));
    c.HashTripa = Texto(q.value("HASH_TRIPA"));
    c.Hash = Texto(q.value("HASH"));
    return c;
}

// The item columns that CarregaDAV and ListaDavDetalhe both read.
TDavDetalheVO LeItem(const QSqlQuery& q)
{
    TDavDetalheVO d;
    d.Id = q.value("ID").toInt();
    d.NumeroDav = Texto(q.value("NUMERO_DAV"));
    d.DataEmissao = Texto(q.value("DATA_EMISSAO"));
    d.IdProduto = q.value("ID_PRODUTO").toInt();
    d.Item = q.value("ITEM").toInt();
    d.Quantidade = Numero(q.value("QUANTIDADE"));
    d.ValorUnitario = Numero(q.value("VALOR_UNITARIO"));
    d.ValorTotal = Numero(q.value("VALOR_TOTAL"));
    d.Cancelado = Texto(q.value("CANCELADO"));
    d.MesclaProduto = Texto(q.value("MESCLA_PRODUTO"));
    d.GtinProduto = Texto(q.value("GTIN_PRODUTO"));
    d.UnidadeProduto = Texto(q.value("UNIDADE_PRODUTO"));
    d.TotalizadorParcial = Texto(q.value("TOTALIZADOR_PARCIAL"));
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Loading and closing

std::optional<QList<TDavDetalheVO>> TDAVController::CarregaDAV(const QString& Id)
{
    try {
        bool ok = false;
        const qint64 numero = Id.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        const QSqlDatabase db = ConsultaBanco::Balcao();
        const QString igual = NumeroDavIgual(db);
        QSqlQuery q = Consulta(db);
        Executa(q, "SELECT COUNT(*) FROM DAV_CABECALHO WHERE " + igual + " AND COALESCE(SITUACAO, '') NOT IN ('E', 'M')",
                {numero});
        if (!q.next() || q.value(0).toInt() < 1)
            return std::nullopt;
        // Taken for this till before anything of it is read: a DAV another till is
        // selling stays out.
        if (!ReservaDAV(db, numero, ReservaDocumento::Terminal()))
            return std::nullopt;
        Executa(q, "SELECT COUNT(*) FROM DAV_DETALHE WHERE " + igual, {numero});
        if (!q.next() || q.value(0).toInt() < 1)
            return std::nullopt;

        Executa(q,
                "SELECT ID_PESSOA, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DESCONTO, ACRESCIMO FROM DAV_CABECALHO "
                "WHERE " + igual + " ORDER BY ID",
                {numero});
        if (!q.next())
            return std::nullopt;
        gClienteCarregado = std::make_unique<TClienteVO>();
        gClienteCarregado->Id = q.value("ID_PESSOA").toInt();
        gClienteCarregado->Nome = Texto(q.value("NOME_DESTINATARIO"));
        gClienteCarregado->CpfOuCnpj = Texto(q.value("CPF_CNPJ_DESTINATARIO"));
        gDescontoCarregado = Numero(q.value("DESCONTO"));
        gAcrescimoCarregado = Numero(q.value("ACRESCIMO"));

        Executa(q,
                "SELECT ID, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, "
                "CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, TOTALIZADOR_PARCIAL, SIT_TRIB, "
                "ALIQ FROM DAV_DETALHE WHERE " + igual + " ORDER BY ID",
                {numero});
        // The compounding pharmacy sells the whole formula as one item.
        const bool formula = gRamoEmpresa == 4;
        QList<TDavDetalheVO> itens;
        while (q.next()) {
            TDavDetalheVO d = LeItem(q);
            d.IdDavCabecalho = int(numero);
            if (formula) {
                d.NomeProduto = QStringLiteral("Formula manipulada conf. DAV n° ") + d.NumeroDav;
                itens << d;
                break;
            }
            d.NomeProduto = Texto(q.value("NOME_PRODUTO"));
            d.SIT_TRIB = Texto(q.value("SIT_TRIB"));
            d.ALIQ = Numero(q.value("ALIQ"));
            itens << d;
        }
        return itens;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "CarregaDAV" << E.what();
        return std::nullopt;
    }
}

bool TDAVController::FechaDAV(int Id, int CCF, int COO)
{
    QString numEcf;
    std::optional<QList<TDavDetalheVO>> itens;
    QSqlDatabase db;
    try {
        numEcf = FDataModule->ZIVoECF->NumECF();
        itens = CarregaDAV(QString::number(Id));
        if (!itens)
            return false;
        db = ConsultaBanco::Balcao();
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "FechaDAV" << E.what();
        return false;
    }
    if (!db.transaction()) {
        qCWarning(lcDAV) << "FechaDAV" << db.lastError().text();
        return false;
    }
    try {
        QSqlQuery q(db);
        for (const TDavDetalheVO& item : *itens) {
            const THashes h = HashesItem(item);
            Executa(q, QStringLiteral("UPDATE DAV_DETALHE SET HASH_TRIPA = ?, HASH = ?, HASH_INCREMENTO = -1 WHERE ID = ?"),
                    {h.HashTripa, h.Hash, item.Id});
        }
        // The column holds three characters: of a four-character number the last three.
        const QString numeroEcf = numEcf.size() == 4 ? numEcf.mid(1, 3) : numEcf;
        Executa(q,
                "UPDATE DAV_CABECALHO SET SITUACAO = 'E', CCF = ?, COO = ?, NUMERO_ECF = ?, HASH_INCREMENTO = -1 "
                "WHERE ID = ? AND " + ReservaDocumento::DoTerminal(db, QStringLiteral("DAV_CABECALHO")),
                {CCF, COO, numeroEcf, Id, ReservaDocumento::Terminal()});
        if (q.numRowsAffected() < 1)
            throw Exception(QStringLiteral("DAV %1 reservado por outro caixa").arg(Id));
        const std::optional<TDavCabecalhoVO> cabecalho = ConsultaDAVId(Id);
        if (!cabecalho)
            throw Exception(QStringLiteral("DAV %1 não encontrado").arg(Id));
        const THashes h = HashesCabecalho(*cabecalho, numEcf);
        Executa(q, QStringLiteral("UPDATE DAV_CABECALHO SET HASH_TRIPA = ?, HASH = ?, HASH_INCREMENTO = -1 WHERE ID = ?"),
                {h.HashTripa, h.Hash, Id});
        if (!db.commit())
            throw Exception(db.lastError().text());
        return true;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "FechaDAV" << E.what();
        db.rollback();
        return false;
    }
}

namespace {

const QString cDavs = QStringLiteral("DAV_CABECALHO");
const QString cDavsFechados = QStringLiteral("'E', 'M'");

}  // namespace

bool TDAVController::ReservaDAV(QSqlDatabase Db, qint64 Id, const QString& Terminal)
{
    try {
        return ReservaDocumento::Reserva(Db, cDavs, NumeroDavIgual(Db), Id, cDavsFechados, true, Terminal);
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ReservaDAV" << Id << E.what();
        return false;
    }
}

bool TDAVController::ReservaDAV(int Id)
{
    try {
        return ReservaDAV(ConsultaBanco::Balcao(), Id, ReservaDocumento::Terminal());
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ReservaDAV" << Id << E.what();
        return false;
    }
}

void TDAVController::LiberaDAV(int Id)
{
    try {
        const QSqlDatabase db = ConsultaBanco::Balcao();
        ReservaDocumento::Libera(db, cDavs, NumeroDavIgual(db), qint64(Id), cDavsFechados, true,
                                 ReservaDocumento::Terminal());
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "LiberaDAV" << Id << E.what();
    }
}

QString TDAVController::CaixaDoDAV(int Id)
{
    try {
        const QSqlDatabase db = ConsultaBanco::Balcao();
        const QString outro = ReservaDocumento::OutroTerminal(db, cDavs, NumeroDavIgual(db), qint64(Id), cDavsFechados,
                                                              ReservaDocumento::Terminal());
        return outro.isEmpty() ? QString() : ReservaDocumento::NomeDoTerminal(outro);
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "CaixaDoDAV" << Id << E.what();
        return QString();
    }
}

// ---------------------------------------------------------------------------
// Reads

std::optional<TDavCabecalhoVO> TDAVController::ConsultaDAVId(int Id)
{
    try {
        QSqlQuery q = Consulta(ConsultaBanco::Balcao());
        Executa(q,
                QStringLiteral("SELECT %1, CODIGO_MANIPULADO FROM DAV_CABECALHO WHERE ID = ?")
                    .arg(QLatin1String(ColunasCabecalho)),
                {Id});
        if (!q.next())
            return std::nullopt;
        TDavCabecalhoVO c = LeCabecalho(q);
        c.CODMANI = Texto(q.value("CODIGO_MANIPULADO"));
        return c;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ConsultaDAVId" << E.what();
        return std::nullopt;
    }
}

std::optional<QList<TDavCabecalhoVO>> TDAVController::ListaDAVPeriodo(const QString& DataInicio, const QString& DataFim)
{
    try {
        const QDate inicio = StrToDate(DataInicio);
        const QDate fim = StrToDate(DataFim);
        QSqlQuery q = Consulta(ConsultaBanco::Balcao());
        Executa(q,
                QStringLiteral("SELECT %1, HASH_INCREMENTO, NDV, COO_DAV_ECF FROM DAV_CABECALHO "
                               "WHERE DATA_EMISSAO BETWEEN ? AND ? ORDER BY ID")
                    .arg(QLatin1String(ColunasCabecalho)),
                {inicio, fim});
        QList<TDavCabecalhoVO> lista;
        while (q.next()) {
            TDavCabecalhoVO c = LeCabecalho(q);
            c.HashIncremento = q.value("HASH_INCREMENTO").toInt();
            c.NDV = Texto(q.value("NDV"));
            c.Coo_DAV_ECF = StrToIntDef(Texto(q.value("COO_DAV_ECF")).trimmed(), 0);
            lista << c;
        }
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ListaDAVPeriodo" << E.what();
        return std::nullopt;
    }
}

std::optional<QList<TDavDetalheVO>> TDAVController::ListaDavDetalhe(int Id)
{
    try {
        QSqlQuery q = Consulta(ConsultaBanco::Balcao());
        Executa(q,
                QStringLiteral("SELECT ID, ID_DAV_CABECALHO, ID_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, "
                               "ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, "
                               "TOTALIZADOR_PARCIAL, HASH_TRIPA, HASH, HASH_INCREMENTO, NUMERO_DAV, DATA_EMISSAO "
                               "FROM DAV_DETALHE WHERE ID_DAV_CABECALHO = ? ORDER BY ID"),
                {Id});
        QList<TDavDetalheVO> lista;
        while (q.next()) {
            TDavDetalheVO d = LeItem(q);
            d.IdDavCabecalho = q.value("ID_DAV_CABECALHO").toInt();
            d.NomeProduto = Texto(q.value("NOME_PRODUTO"));
            d.HashTripa = Texto(q.value("HASH_TRIPA"));
            d.Hash = Texto(q.value("HASH"));
            d.HashIncremento = q.value("HASH_INCREMENTO").toInt();
            lista << d;
        }
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ListaDavDetalhe" << E.what();
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------
// Digests

TDAVController::THashes TDAVController::HashesItem(const TDavDetalheVO& d)
{
    const QString item = QString::number(d.Item);
    THashes h;
    h.HashTripa = Biblioteca::HashMd5Texto(QString::number(d.Id) + QString::number(d.IdDavCabecalho) +
                                           QString::number(d.IdProduto) + d.NumeroDav + d.DataEmissao + item +
                                           V(d.Quantidade) + V(d.ValorUnitario) + V(d.ValorTotal) + d.Cancelado +
                                           d.MesclaProduto + d.GtinProduto + d.NomeProduto + d.TotalizadorParcial +
                                           d.UnidadeProduto + QStringLiteral("0"));
    h.Hash = Biblioteca::HashMd5Texto(d.NumeroDav + d.DataEmissao + item + d.GtinProduto + d.NomeProduto +
                                      V(d.Quantidade) + d.UnidadeProduto + V(d.ValorUnitario) + V(d.ValorTotal) +
                                      d.TotalizadorParcial + d.Cancelado);
    return h;
}

TDAVController::THashes TDAVController::HashesCabecalho(const TDavCabecalhoVO& c, const QString& NumECF)
{
    THashes h;
    h.HashTripa = Biblioteca::HashMd5Texto(
        QString::number(c.Id) + QString::number(c.IdPessoa) + QString::number(c.Ccf) + QString::number(c.Coo) +
        c.NomeDestinatario + c.CpfCnpjDestinatario + c.DataEmissao + c.HoraEmissao + c.Situacao +
        V(c.TaxaAcrescimo) + V(c.Acrescimo) + V(c.TaxaDesconto) + V(c.Desconto) + V(c.Subtotal) + V(c.Valor) +
        c.NumeroDav + NumECF + QStringLiteral("0"));
    h.Hash = Biblioteca::HashMd5Texto(QString::number(c.Coo) + c.NumeroDav + NumECF + c.NomeDestinatario +
                                      c.CpfCnpjDestinatario + c.DataEmissao + V(c.Valor));
    return h;
}

// ---------------------------------------------------------------------------
// Numbering

QString TDAVController::ProximoNumeroDAV(const QString& Ultimo)
{
    const QString t = Ultimo.trimmed();
    if (t.isEmpty() || t == u"9999999999")
        return QStringLiteral("0000000001");
    return QString::number(StrToInt64(t) + 1).rightJustified(10, u'0');
}

int TDAVController::InsereDAVNumeradoEm(QSqlDatabase Db, const QStringList& Colunas, const QVariantList& Valores,
                                        QString& Numero)
{
    const bool mysql = EhMySQL(Db);
    const QString ultimo = mysql ? QStringLiteral("SELECT NUMERO_DAV FROM DAV_CABECALHO ORDER BY ID DESC LIMIT 1 FOR UPDATE")
                                 : QStringLiteral("SELECT FIRST 1 NUMERO_DAV FROM DAV_CABECALHO ORDER BY ID DESC WITH LOCK");
    QStringList colunas = Colunas;
    colunas << QStringLiteral("NUMERO_DAV") << QStringLiteral("NDV");
    const QString insere = QStringLiteral("INSERT INTO DAV_CABECALHO (%1) VALUES (%2)")
                               .arg(colunas.join(QStringLiteral(", ")),
                                    QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QSqlQuery q(Db);
    Executa(q, ultimo);
    const QString numero = ProximoNumeroDAV(q.next() ? Texto(q.value(0)) : QString());
    q.finish();
    QVariantList valores = Valores;
    valores << numero << numero;
    const int id = ConsultaBanco::InsereComId(Db, insere, valores);
    Numero = numero;
    return id;
}

int TDAVController::InsereDAVNumerado(QSqlDatabase Db, const QStringList& Colunas, const QVariantList& Valores,
                                      QString& Numero)
{
    for (int tentativa = 0;; ++tentativa) {
        if (!Db.transaction())
            throw Exception(Db.lastError().text());
        try {
            QString numero;
            const int id = InsereDAVNumeradoEm(Db, Colunas, Valores, numero);
            if (!Db.commit())
                throw Exception(Db.lastError().text());
            Numero = numero;
            return id;
        } catch (const Exception& E) {
            Db.rollback();
            if (tentativa >= 3)
                throw;
            qCInfo(lcDAV) << "InsereDAVNumerado: nova tentativa" << E.what();
        }
    }
}

TDAVController::TImpressaoDAV TDAVController::ImprimeDAV(int Id, const QString& Titulo, bool HoraDoRelatorio)
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    QSqlQuery q = Consulta(db);
    Executa(q,
            QStringLiteral("select DATA_EMISSAO, NUMERO_DAV, CPF_CNPJ_DESTINATARIO, NOME_DESTINATARIO, ECF_PRINT "
                           "from DAV_CABECALHO where ID = ?"),
            {Id});
    if (!q.next())
        return idInexistente;
    const QDate emissao = q.value(0).toDate();
    const QString numero = Texto(q.value(1)).trimmed();
    const QString cpfCnpj = Texto(q.value(2)).trimmed();
    const QString nome = Texto(q.value(3)).trimmed();
    const bool impresso = Texto(q.value(4)).trimmed() == QLatin1String("SIM");
    q.finish();
    if (impresso) {
        Dialogs::MostraMensagem(QStringLiteral("Ja foi impresso."));
        return idJaImpresso;
    }
    QString endereco;
    Executa(q, QStringLiteral("select RAZAO_SOCIAL from EMPRESA order by ID"));
    if (q.next())
        endereco = Texto(q.value(0)).trimmed();
    q.finish();

    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    ecf.DAV_Abrir(QDateTime(emissao, QTime(0, 0)), Titulo, numero, QStringLiteral("Aberto"), QString(), QString(),
                  cpfCnpj, nome, endereco, QString(), QString(), QString(), QString(), QString(), QString(), 0);
    if (HoraDoRelatorio)
        gHoraUltimoRelatorio = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora().addSecs(-1));
    Executa(q,
            QStringLiteral("select GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, VALOR_UNITARIO, CANCELADO "
                           "from DAV_DETALHE where ID_DAV_CABECALHO = ? order by ITEM, ID"),
            {Id});
    while (q.next())
        ecf.DAV_RegistrarItem(Texto(q.value(0)).trimmed(), Texto(q.value(1)).trimmed(), Texto(q.value(2)).trimmed(),
                              ConsultaBanco::Moeda(q.value(3)).ToDouble(), ConsultaBanco::Moeda(q.value(4)).ToDouble(),
                              0, 0, Texto(q.value(5)).trimmed() != QLatin1String("N"));
    q.finish();
    ecf.DAV_Fechar(QString(), 0, 0);
    UPAF::GravaDocumentoR06(QStringLiteral("RG"), HoraDoRelatorio ? QStringLiteral("S") : QStringLiteral("N"));
    try {
        const QString coo = QString::number(ecf.NumCupom().trimmed().toInt());
        Executa(q,
                QStringLiteral("update DAV_CABECALHO set ECF_PRINT = 'SIM', COO_DAV_ECF = ?, HASH_INCREMENTO = -1 "
                               "where ID = ?"),
                {coo, Id});
    } catch (const std::exception& E) {
        qCWarning(lcDAV) << "ImprimeDAV" << E.what();
    }
    return idImpresso;
}
