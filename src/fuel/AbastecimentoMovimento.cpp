// The fuel controller's stock and day bookings: tank stock, tank and nozzle day
// rows, calibrations and the totaliser loss check.
#include "AbastecimentoController.h"

#include "AbastecimentoInterno.h"
#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "DiarioImpressora.h"
#include "Formatacao.h"
#include "Globais.h"
#include "PreVendaController.h"
#include "PreVendaLote.h"
#include "Dialogs.h"
#include "ProdutoController.h"
#include "ProdutoVO.h"
#include "UCaixa.h"
#include "VendaVO.h"

#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMap>

#include <algorithm>
#include <optional>

Q_LOGGING_CATEGORY(lcAbastecimentoVenda, "pdv.abastecimento")

using ConsultaBanco::Numero;
using namespace AbastecimentoInterno;

namespace {

// A fueling as the bookings read it.
struct TAbastecimento {
    int Id = 0;
    int IdBico = 0;
    double Volume = 0;
    double EncerranteFinal = 0;
    double ValorUnitario = 0;
    QDate Data;
};

TAbastecimento LeAbastecimento(int Id)
{
    QSqlQuery q = Consulta(QStringLiteral("SELECT ID_BICO, VOLUME, ENCERRANTE_FINAL, VALOR_UNITARIO, "
                                          "DATA_ABASTECIMENTO FROM ABASTECIMENTO WHERE ID = ?"),
                           {Id});
    TAbastecimento a;
    a.Id = Id;
    if (q.next()) {
        a.IdBico = q.value(0).toInt();
        a.Volume = Numero(q.value(1));
        a.EncerranteFinal = Numero(q.value(2));
        a.ValorUnitario = Numero(q.value(3));
        a.Data = q.value(4).toDate();
    }
    return a;
}

// The closing stock of a tank's day row from its own columns, empty ones as 0.
const QString kEstoqueFinal = QStringLiteral(
    "COALESCE(ESTOQUE_INICIAL, 0) + COALESCE(VOLUME_ENTRADA, 0) + COALESCE(AJUSTE_GANHO, 0) - "
    "(COALESCE(VOLUME_SAIDA, 0) + COALESCE(AJUSTE_PERDA, 0))");

// Books one fueling on its tank's day row and its nozzle's day row (the loss form when
// Perda); with BaixaEstoque the tank's ESTOQUE is lowered by the volume once the day
// row took its opening stock. Answers 1 when the tank's day row existed, 0 when created.
int MovimentaTanque(int Id, bool Perda, bool BaixaEstoque)
{
    const TAbastecimento a = LeAbastecimento(Id);
    QVariant tanque;
    double estoque = 0;
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT B.ID_TANQUE, T.ESTOQUE FROM BICO B "
                                              "LEFT JOIN TANQUE T ON T.ID = B.ID_TANQUE WHERE B.ID = ?"),
                               {a.IdBico});
        if (q.next()) {
            tanque = q.value(0);
            estoque = Numero(q.value(1));
        }
    }
    int encontrados = 0;
    {
        QSqlQuery q = Consulta(
            QStringLiteral("SELECT ID FROM MOVIMENTO_TANQUE WHERE ID_TANQUE = ? AND DATA_MOVIMENTO = ? ORDER BY ID"),
            {tanque, a.Data});
        if (q.next()) {
            encontrados = 1;
            // ESTOQUE_FINAL first: MySQL would otherwise read the new VOLUME_SAIDA.
            Consulta(QStringLiteral("UPDATE MOVIMENTO_TANQUE SET ESTOQUE_FINAL = ") + kEstoqueFinal +
                         QStringLiteral(" - ?, VOLUME_SAIDA = COALESCE(VOLUME_SAIDA, 0) + ? WHERE ID = ?"),
                     {a.Volume, a.Volume, q.value(0)});
        }
    }
    if (encontrados == 0) {
        double abertura = estoque;
        {
            QSqlQuery q = Consulta(QStringLiteral("SELECT ESTOQUE_FINAL FROM MOVIMENTO_TANQUE WHERE ID_TANQUE = ? "
                                                  "ORDER BY DATA_MOVIMENTO DESC, ID DESC"),
                                   {tanque});
            if (q.next())
                abertura = Numero(q.value(0));
        }
        const int novo = ConsultaBanco::InsereComId(
            ConsultaBanco::Local(),
            QStringLiteral("INSERT INTO MOVIMENTO_TANQUE (ID_TANQUE, DATA_MOVIMENTO, ESTOQUE_INICIAL, VOLUME_SAIDA) "
                           "VALUES (?, ?, ?, ?)"),
            {tanque, a.Data, abertura, a.Volume});
        Consulta(QStringLiteral("UPDATE MOVIMENTO_TANQUE SET ESTOQUE_FINAL = ") + kEstoqueFinal +
                     QStringLiteral(" WHERE ID = ?"),
                 {novo});
    }
    if (BaixaEstoque)
        Consulta(QStringLiteral("UPDATE TANQUE SET ESTOQUE = COALESCE(ESTOQUE, 0) - ? WHERE ID = ?"),
                 {a.Volume, tanque});
    const QString dia = FormatDateTime(QStringLiteral("dd/mm/yyyy"), a.Data);
    if (Perda)
        TAbastecimentoController::GravaMovimentoBicoPerda(a.IdBico, dia, a.Volume, a.EncerranteFinal,
                                                          a.ValorUnitario);
    else
        TAbastecimentoController::GravaMovimentoBico(a.IdBico, dia, a.Volume, a.EncerranteFinal, a.ValorUnitario);
    return encontrados;
}

// The ID of the nozzle's day row, invalid when there is none.
QVariant DiaBico(int IdBico, const QVariant& Dia)
{
    QSqlQuery q = Consulta(
        QStringLiteral("SELECT ID FROM MOVIMENTO_BICO WHERE ID_BICO = ? AND DATA_MOVIMENTO = ? ORDER BY ID"),
        {IdBico, Dia});
    return q.next() ? q.value(0) : QVariant();
}

}  // namespace

namespace AbastecimentoInterno {

bool VendeItemNoCaixa(const TCobrancaAbastecimento& Cobranca)
{
    TFCaixa& caixa = *FCaixa;
    // The sale screen's own checks (printer, movement) and, without a sale, its opening.
    caixa.editCodigo->clear();
    caixa.IniciaVendaDeItens();
    if (gEstadoTerminal != 1)
        return false;
    gProduto = TProdutoController::ConsultaId(Cobranca.IdProduto).value_or(TProdutoVO());
    if (gProduto.Id == 0) {
        caixa.MensagemDeProdutoNaoEncontrado();
        return false;
    }
    // The item as the fueling is charged (the sale screen reads the fields of a sale in
    // progress): quantity and price on the printer, the pump's value as its total, the
    // cent the printer's rule misses as the item's own discount or surcharge.
    gVendaDetalhe = TVendaDetalheVO();
    gVendaDetalhe.Desconto = Cobranca.Desconto;
    gVendaDetalhe.Acrescimo = Cobranca.Acrescimo;
    caixa.editQuantidade->setText(FormatFloat(QStringLiteral("0.000"), Cobranca.Quantidade));
    caixa.editUnitario->setText(FormatCurr(QStringLiteral("0.000"), Cobranca.Preco));
    caixa.editTotalItem->setText(FormatCurr(QStringLiteral("0.00"), Cobranca.Valor));
    caixa.labelDescricaoProduto->setText(gProduto.DescricaoPDV);
    caixa.VendeItem();
    caixa.SomaItem(1);
    caixa.AtualizaTotais();
    caixa.editCodigo->clear();
    caixa.editQuantidade->setText(QStringLiteral("1"));
    return true;
}

std::optional<TCobrancaAbastecimento> CobrancaPendente(int Id)
{
    for (const TCobrancaAbastecimento& c : TAbastecimentoController::SeparaRecusados())
        if (c.Id == Id)
            return c;
    return std::nullopt;
}

}  // namespace AbastecimentoInterno

int TAbastecimentoController::DeclementaEstoqueTanque(const std::function<void(int Avanco)>& Progresso)
{
    const bool nota = gAbastecimentoNota == QLatin1String("S");
    const QList<int> ids = Selecionados();
    for (int id : ids) {
        QSqlQuery q = Consulta(QStringLiteral("SELECT A.VOLUME, B.ID_TANQUE FROM ABASTECIMENTO A "
                                              "INNER JOIN BICO B ON B.ID = A.ID_BICO WHERE A.ID = ?"),
                               {id});
        if (!q.next())
            continue;
        const double volume = Numero(q.value(0));
        const QVariant tanque = q.value(1);
        q.finish();
        // A fueling the till cannot sell goes nowhere (set aside); the others are sold
        // as the pump charged them.
        std::optional<TCobrancaAbastecimento> cobranca;
        if (!nota) {
            cobranca = CobrancaPendente(id);
            if (!cobranca || !cobranca->Motivo.isEmpty())
                continue;
        }
        Consulta(QStringLiteral("UPDATE TANQUE SET ESTOQUE = COALESCE(ESTOQUE, 0) - ? WHERE ID = ?"), {volume, tanque});
        if (Progresso)
            Progresso(50);
        if (cobranca)
            VendeItemNoCaixa(*cobranca);
        if (ids.size() == 1 && Progresso)
            Progresso(50);
    }
    gAbastecimentoNota = QStringLiteral("N");
    return 1;
}

namespace {

// The fueling being sold on the open sale, noted (synced) before it is claimed and its
// item goes to the sale: "fueling;last item row" (the highest ECF_VENDA_DETALHE ID
// then). The note goes once the fueling is booked with its item, or its claim given
// back; a stop in between leaves it for ConcluiAbastecimentoNaVenda.
const QString cAbastecimentoNaVenda = QStringLiteral("AbastecimentoNaVenda.txt");

// The item a fueling became: its sale, the sale's coupon and date and time.
struct TItemDoAbastecimento {
    int IdVenda = 0;
    int Coo = 0;
    QDate Data;
    QString Hora;
    QString Serie;
};

// The first item row after UltimoItem of the product of fueling Id's tank, live, in a
// sale not cancelled: the item sold for it (nothing else is sold in between).
std::optional<TItemDoAbastecimento> ItemDoAbastecimento(int Id, int UltimoItem)
{
    QSqlQuery q = Consulta(QStringLiteral("SELECT C.ID, C.COO, C.DATA_VENDA, C.HORA_VENDA, C.SERIE_ECF FROM ECF_VENDA_DETALHE D "
                                          "INNER JOIN ECF_VENDA_CABECALHO C ON C.ID = D.ID_ECF_VENDA_CABECALHO "
                                          "WHERE D.ID > ? AND D.CANCELADO = 'N' AND C.STATUS_VENDA <> 'C' AND "
                                          "D.ID_ECF_PRODUTO = (SELECT T.ID_PRODUTO FROM ABASTECIMENTO A "
                                          "INNER JOIN BICO B ON B.ID = A.ID_BICO INNER JOIN TANQUE T ON "
                                          "T.ID = B.ID_TANQUE WHERE A.ID = ?) ORDER BY D.ID"),
                           {UltimoItem, Id});
    if (!q.next())
        return std::nullopt;
    return TItemDoAbastecimento{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(),
                                q.value(3).toString().trimmed(), q.value(4).toString().trimmed()};
}

// Fueling Id sold by Item, in one transaction: its nozzle's sales volume, its tank's and
// nozzle's day rows, the tank's stock, the coupon's data and "Cupom Emitido". Only a
// fueling this till claimed (or one still pending, noted before claims were taken) is
// booked; any other is left as it is. Answers whether it was booked; DiaExistia whether
// the tank had its day row.
bool FechaAbastecimentoNaVenda(int Id, const TItemDoAbastecimento& Item, int& DiaExistia)
{
    if (!TAbastecimentoController::ReservadoParaEsteCaixa(Id))
        return false;
    ConsultaBanco::TTransacao t(ConsultaBanco::Local());
    TAbastecimentoController::populadadoscupom(Id);
    DiaExistia = MovimentaTanque(Id, false, true);
    TAbastecimentoController::AtualizaAbastecimento(Id, FormatDateTime(QStringLiteral("dd/mm/yyyy"), Item.Data),
                                                    Item.Hora.isEmpty() ? QStringLiteral("00:00:00") : Item.Hora,
                                                    Item.Coo, Item.Serie);
    TAbastecimentoController::AtualizaStatusid(Id, 1);
    t.Confirma();
    TAbastecimentoController::PublicaCuponsNoPosto();
    return true;
}

void EsqueceAbastecimentoNaVenda()
{
    const QString nome = CaminhoLocal(cAbastecimentoNaVenda);
    if (QFile::remove(nome))
        SincronizaPasta(nome);
}

// The noted fueling Id after its item's sale (or a stop): booked when its item is in a
// sale not cancelled, its claim given back otherwise; the note goes.
bool ConcluiNota(int Id, int UltimoItem, int& DiaExistia)
{
    bool vendido = false;
    if (const std::optional<TItemDoAbastecimento> item = ItemDoAbastecimento(Id, UltimoItem)) {
        vendido = FechaAbastecimentoNaVenda(Id, *item, DiaExistia);
        if (vendido)
            qCInfo(lcAbastecimentoVenda) << "abastecimento" << Id << "vendido na venda" << item->IdVenda;
        else
            qCWarning(lcAbastecimentoVenda) << "abastecimento" << Id << "da venda" << item->IdVenda
                                            << "não estava reservado para este caixa";
    } else {
        TAbastecimentoController::DevolveReserva(Id);
    }
    EsqueceAbastecimentoNaVenda();
    return vendido;
}

}  // namespace

bool TAbastecimentoController::VendeAbastecimento(int Id, int& DiaExistia)
{
    const QString vendido =
        QStringLiteral("O abastecimento %1 já foi vendido ou está sendo vendido em outro caixa.").arg(Id);
    const std::optional<TCobrancaAbastecimento> cobranca = CobrancaPendente(Id);
    if (!cobranca) {
        Dialogs::Informacao(vendido);
        return false;
    }
    // Checked whole before the coupon opens: a fueling the till cannot sell opens nothing.
    if (!cobranca->Motivo.isEmpty()) {
        Dialogs::Informacao(QStringLiteral("O abastecimento %1 não pode ser vendido: %2.").arg(Id).arg(cobranca->Motivo));
        return false;
    }
    int ultimo = 0;
    {
        QSqlQuery u = Consulta(QStringLiteral("SELECT MAX(ID) FROM ECF_VENDA_DETALHE"));
        if (u.next())
            ultimo = u.value(0).toInt();
    }
    GravaArquivoInteiro(CaminhoLocal(cAbastecimentoNaVenda),
                        QByteArray::number(Id) + ';' + QByteArray::number(ultimo) + "\r\n");
    // Claimed before its item is sold: of two tills (or copies) only one sells it.
    QString recusa;
    if (!ReservaAbastecimento(Id, &recusa)) {
        EsqueceAbastecimentoNaVenda();
        Dialogs::Informacao(recusa.isEmpty() ? vendido : recusa);
        return false;
    }
    try {
        VendeItemNoCaixa(*cobranca);
    } catch (...) {
        // A refused item (the sale screen showed why) gives the fueling back.
        ConcluiNota(Id, ultimo, DiaExistia);
        throw;
    }
    return ConcluiNota(Id, ultimo, DiaExistia);
}

int TAbastecimentoController::VendeSelecionados(int& Vendidos, const std::function<void(int Avanco)>& Progresso)
{
    const QList<int> ids = Selecionados();
    int resultado = 0;
    Vendidos = 0;
    for (int i = 0; i < ids.size(); ++i) {
        if (i == 0)
            gIdAbastecimento = ids[i];
        else if (i == 1)
            gIdAbastecimento2 = ids[i];
        if (Progresso)
            Progresso(50);
        // An item the sale did not take (a printer failure, shown by the sale screen)
        // leaves its fueling and the rest pending.
        if (!VendeAbastecimento(ids[i], resultado))
            break;
        ++Vendidos;
        if (ids.size() == 1 && Progresso)
            Progresso(50);
    }
    return resultado;
}

void TAbastecimentoController::ConcluiAbastecimentoNaVenda()
{
    QFile arquivo(CaminhoLocal(cAbastecimentoNaVenda));
    if (arquivo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> nota = arquivo.readAll().trimmed().split(';');
        arquivo.close();
        int dia = 0;
        if (nota.size() == 2)
            ConcluiNota(nota[0].toInt(), nota[1].toInt(), dia);
        else
            EsqueceAbastecimentoNaVenda();
    }
    // A cancelled coupon whose fuelings a stop kept sold gives them back.
    DevolveAbastecimentosCancelados();
}

int TAbastecimentoController::GravaMovimentoTanque()
{
    const QList<int> ids = Selecionados();
    int resultado = 0;
    for (int i = 0; i < ids.size(); ++i) {
        if (i == 0)
            gIdAbastecimento = ids[i];
        else if (i == 1)
            gIdAbastecimento2 = ids[i];
        resultado = MovimentaTanque(ids[i], false, false);
    }
    return resultado;
}

int TAbastecimentoController::GravaMovimentoTanqueid(int id) { return MovimentaTanque(id, false, true); }

int TAbastecimentoController::GravaMovimentoTanqueidPerda(int id) { return MovimentaTanque(id, true, true); }

int TAbastecimentoController::GravaMovimentoBico(int id_bico, const QString& data, double abvolume,
                                                 double abencerrante, double precoun)
{
    const QVariant dia = Data(data);
    const QVariant linha = DiaBico(id_bico, dia);
    if (linha.isValid())
        Consulta(QStringLiteral("UPDATE MOVIMENTO_BICO SET ENCERRANTE_FINAL = ?, "
                                "VOLUME_VENDAS = COALESCE(VOLUME_VENDAS, 0) + ? WHERE ID = ?"),
                 {abencerrante, abvolume, linha});
    else
        Consulta(QStringLiteral("INSERT INTO MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, PRECO_VENDA, VOLUME_VENDAS, "
                                "ENCERRANTE_FINAL, ENCERRANTE_INICIAL) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id_bico, dia, precoun, abvolume, abencerrante, Litros(abencerrante - abvolume)});
    return 1;
}

int TAbastecimentoController::GravaMovimentoBicoPerda(int id_bico, const QString& data, double abvolume,
                                                      double abencerrante, double precoun)
{
    Q_UNUSED(abencerrante);
    const QVariant dia = Data(data);
    const QVariant linha = DiaBico(id_bico, dia);
    if (linha.isValid())
        Consulta(QStringLiteral("UPDATE MOVIMENTO_BICO SET VOLUME_VENDAS = COALESCE(VOLUME_VENDAS, 0) + ? WHERE ID = ?"),
                 {abvolume, linha});
    else
        Consulta(QStringLiteral("INSERT INTO MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, PRECO_VENDA, VOLUME_VENDAS) "
                                "VALUES (?, ?, ?, ?)"),
                 {id_bico, dia, precoun, abvolume});
    return 1;
}

int TAbastecimentoController::GravaMovimentoAfericao()
{
    for (int id : Selecionados()) {
        const TAbastecimento a = LeAbastecimento(id);
        const QVariant linha = DiaBico(a.IdBico, a.Data);
        if (linha.isValid())
            Consulta(QStringLiteral("UPDATE MOVIMENTO_BICO SET AFERICAO = COALESCE(AFERICAO, 0) + ?, "
                                    "ENCERRANTE_FINAL = ? WHERE ID = ?"),
                     {a.Volume, a.EncerranteFinal, linha});
        else
            Consulta(QStringLiteral("INSERT INTO MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, PRECO_VENDA, AFERICAO, "
                                    "ENCERRANTE_FINAL, ENCERRANTE_INICIAL) VALUES (?, ?, ?, ?, ?, ?)"),
                     {a.IdBico, a.Data, a.ValorUnitario, a.Volume, a.EncerranteFinal,
                      Litros(a.EncerranteFinal - a.Volume)});
    }
    return 1;
}

namespace {

// The STRING_ABASTECIMENTO of a loss's own row (its coupon's): no reading of the meter.
const QString cPerda = QStringLiteral("Perda");

// The nozzles whose loss check was put off, one line each: "<nozzle id>;<CRZ>;<meter>",
// the CRZ of the first period not yet checked and the meter it opened at (a line without
// the meter, as an earlier version wrote it, opens at the period's first reading). The
// check that runs measures from there and takes the line out.
const QString cPerdaAdiada = QStringLiteral("PerdaAdiada.txt");

struct TPerdaAdiada {
    int Crz = 0;
    std::optional<double> Abertura;
};

QMap<int, TPerdaAdiada> PerdasAdiadas()
{
    QMap<int, TPerdaAdiada> adiadas;
    QFile arquivo(CaminhoLocal(cPerdaAdiada));
    if (!arquivo.open(QIODevice::ReadOnly))
        return adiadas;
    for (const QByteArray& linha : arquivo.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.trimmed().split(';');
        bool bico = false, crz = false, medidor = false;
        if (campos.size() < 2 || campos.size() > 3)
            continue;
        const int id = campos[0].toInt(&bico);
        TPerdaAdiada a;
        a.Crz = campos[1].toInt(&crz);
        if (campos.size() == 3) {
            const double abertura = campos[2].toDouble(&medidor);
            if (!medidor)
                continue;
            a.Abertura = abertura;
        }
        if (bico && crz)
            adiadas.insert(id, a);
    }
    return adiadas;
}

void GravaPerdasAdiadas(const QMap<int, TPerdaAdiada>& Adiadas)
{
    const QString nome = CaminhoLocal(cPerdaAdiada);
    if (Adiadas.isEmpty()) {
        if (QFile::remove(nome))
            SincronizaPasta(nome);
        return;
    }
    QByteArray texto;
    for (auto a = Adiadas.cbegin(); a != Adiadas.cend(); ++a) {
        texto += QByteArray::number(a.key()) + ';' + QByteArray::number(a->Crz);
        if (a->Abertura)
            texto += ';' + QByteArray::number(*a->Abertura, 'f', 3);
        texto += "\r\n";
    }
    GravaArquivoInteiro(nome, texto);
}

// The latest CRZ of the nozzle's rows (fuelings and losses); null without any.
QVariant UltimoCrz(int IdBico)
{
    QSqlQuery q = Consulta(QStringLiteral("SELECT MAX(CRZ) FROM ABASTECIMENTO WHERE ID_BICO = ?"), {IdBico});
    return q.next() ? q.value(0) : QVariant();
}

// The meter nozzle IdBico's last period closed at: the nozzle's ENCERRANTE_INICIAL (each
// Z's new period opens at the meter it closed at, whichever till closed it), or, without
// it, the highest meter a fueling or a loss of the nozzle reached. None without either.
std::optional<double> FechamentoDoPeriodo(int IdBico)
{
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT ENCERRANTE_INICIAL FROM BICO WHERE ID = ?"), {IdBico});
        if (q.next() && !q.value(0).isNull() && Numero(q.value(0)) > 0)
            return Numero(q.value(0));
    }
    QSqlQuery q = Consulta(QStringLiteral("SELECT MAX(ENCERRANTE_FINAL) FROM ABASTECIMENTO WHERE ID_BICO = ?"), {IdBico});
    if (q.next() && !q.value(0).isNull() && Numero(q.value(0)) > 0)
        return Numero(q.value(0));
    return std::nullopt;
}

// What a loss check of a nozzle measures: the periods from CRZ Desde (the first one put
// off, else the nozzle's latest) to Ate (the latest), the meter they opened at and the
// days of their rows.
struct TPeriodoPerda {
    int Desde = 0;
    int Ate = 0;
    double Abertura = 0;
    // A fueling of the periods read the meter (the opening is the first one's, or the
    // meter noted when the check was put off); without one the nozzle was idle and the
    // periods open where the last one closed.
    bool Leitura = false;
    QDate PrimeiroDia;
    QDate UltimoDia;
};

// The period of nozzle IdBico's next loss check, Adiadas the checks put off. The opening
// is only ever a meter reading: a loss's own row (its coupon's) is none. None when there
// is no opening to measure from (no row of a known CRZ, or no meter known): the whole
// meter would count as lost.
std::optional<TPeriodoPerda> PeriodoDaPerda(int IdBico, const QMap<int, TPerdaAdiada>& Adiadas)
{
    const QVariant crz = UltimoCrz(IdBico);
    if (crz.isNull())
        return std::nullopt;
    TPeriodoPerda p;
    p.Ate = crz.toInt();
    std::optional<double> abertura;
    const auto adiada = Adiadas.constFind(IdBico);
    p.Desde = p.Ate;
    if (adiada != Adiadas.cend()) {
        p.Desde = std::min(adiada->Crz, p.Ate);
        abertura = adiada->Abertura;
    }
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT COALESCE(ENCERRANTE_INICIAL, ENCERRANTE_FINAL - VOLUME), "
                                              "DATA_ABASTECIMENTO, STRING_ABASTECIMENTO FROM ABASTECIMENTO "
                                              "WHERE ID_BICO = ? AND CRZ >= ? AND CRZ <= ? ORDER BY ID"),
                               {IdBico, p.Desde, p.Ate});
        bool primeiro = true;
        while (q.next()) {
            if (primeiro)
                p.PrimeiroDia = q.value(1).toDate();
            primeiro = false;
            p.UltimoDia = q.value(1).toDate();
            if (!p.Leitura && !q.value(0).isNull() && q.value(2).toString() != cPerda) {
                p.Leitura = true;
                if (!abertura)
                    abertura = Numero(q.value(0));
            }
        }
    }
    if (!abertura)
        abertura = FechamentoDoPeriodo(IdBico);
    if (!abertura)
        return std::nullopt;
    p.Abertura = *abertura;
    return p;
}

// The station's stretches of nozzle IdBico's meter that are no loss: those its tills
// charged (RESERVA_PERDA) and the jumps of the interventions recorded in the back office;
// none when the back office (or the losses' table) cannot be read.
std::optional<QList<TTrecho>> CobertosNoPosto(int IdBico)
{
    std::optional<QList<TTrecho>> cobertos = PerdasDoPosto(IdBico);
    if (!cobertos)
        return std::nullopt;
    const std::optional<QList<TTrecho>> intervencoes = IntervencoesDoPosto(IdBico);
    if (!intervencoes)
        return std::nullopt;
    *cobertos += *intervencoes;
    return cobertos;
}

// The stretches of nozzle IdBico's meter from Abertura to Final that no fueling holds
// (its litres from its opening to its closing totaliser, whatever became of it: the
// pump delivered them), no intervention's jump, and none of Cobertos (the station's
// losses already charged, its interventions), in meter order. A loss's own row holds the
// stretches it was charged for.
QList<TTrecho> TrechosSemAbastecimento(int IdBico, double Abertura, double Final, const QList<TTrecho>& Cobertos)
{
    QList<TTrecho> cobertos = Cobertos;
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT COALESCE(ENCERRANTE_INICIAL, ENCERRANTE_FINAL - VOLUME), "
                                              "ENCERRANTE_FINAL FROM ABASTECIMENTO WHERE ID_BICO = ? AND VOLUME > 0 AND "
                                              "ENCERRANTE_FINAL > ?"),
                               {IdBico, Abertura});
        while (q.next())
            cobertos << TTrecho{Numero(q.value(0)), Numero(q.value(1))};
    }
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR FROM MOVIMENTO_INTERVENCAO "
                                              "WHERE ID_BICO = ?"),
                               {IdBico});
        while (q.next())
            cobertos << TTrecho{Numero(q.value(0)), Numero(q.value(1))};
    }
    std::sort(cobertos.begin(), cobertos.end(), [](const TTrecho& A, const TTrecho& B) { return A.Inicio < B.Inicio; });
    // A stretch shorter than the thousandth the meter counts is the figures' noise.
    const auto acrescenta = [](QList<TTrecho>& Lista, double Inicio, double Fim) {
        if (Litros(Fim - Inicio) >= 0.001)
            Lista << TTrecho{Inicio, Fim};
    };
    QList<TTrecho> livres;
    double posicao = Abertura;
    for (const TTrecho& c : cobertos) {
        if (posicao >= Final)
            break;
        if (c.Fim <= c.Inicio)
            continue;
        if (c.Inicio > posicao)
            acrescenta(livres, posicao, std::min(c.Inicio, Final));
        posicao = std::max(posicao, c.Fim);
    }
    if (posicao < Final)
        acrescenta(livres, posicao, Final);
    return livres;
}

// Why a station's loss check was not made.
enum TPerdaNaoApurada { paSemRetaguarda, paReservadaPorOutros };

// The loss of nozzle IdBico from Abertura to Final at a station of several tills: the
// stretches no fueling holds that no other till charged, held in the back office
// (ReservaPerdaNoPosto) and then charged on one coupon (EmiteCupomPerda), between the
// meters of its first and last stretch. Two tills that find a stretch at once: the one
// whose claim fails measures again. Answers the litres charged; none when the check is
// to be put off (NaoApurada says why). A coupon that fails gives its stretches back and
// raises.
std::optional<double> PerdaDoPosto(int IdBico, double Abertura, double Final, TPerdaNaoApurada& NaoApurada)
{
    const TRegraTotalItem regra = TAbastecimentoController::RegraDaImpressora();
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        const std::optional<QList<TTrecho>> cobertos = CobertosNoPosto(IdBico);
        if (!cobertos) {
            NaoApurada = paSemRetaguarda;
            return std::nullopt;
        }
        const QList<TTrecho> trechos = TrechosSemAbastecimento(IdBico, Abertura, Final, *cobertos);
        double perdido = 0;
        QStringList inicios;
        for (const TTrecho& t : trechos) {
            perdido += t.Fim - t.Inicio;
            inicios << QString::number(t.Inicio, 'f', 3);
        }
        perdido = Litros(perdido);
        // Nothing the printer can charge: nothing held.
        if (ArredondaDecimais(perdido, regra.DecimaisQtd, raMeioPar) <= 0)
            return 0.0;
        // The claim noted in the journal (synced) before the stretches are claimed in the
        // back office: the note goes once the loss coupon is paid (the stretches stay
        // held) or the stretches are given back.
        DiarioImpressora::Anota(DiarioImpressora::tnPerdaReservada,
                                DiarioImpressora::ProximoCupom({QString::number(IdBico), inicios.join(u'|')}));
        if (!ReservaPerdaNoPosto(IdBico, trechos)) {
            DiarioImpressora::Esquece(DiarioImpressora::tnPerdaReservada);
            continue;
        }
        try {
            TPreVendaController::EmiteCupomPerda(IdBico, perdido, trechos.first().Inicio, trechos.last().Fim);
        } catch (...) {
            DiarioImpressora::Acerta(DiarioImpressora::tnPerdaReservada);
            throw;
        }
        DiarioImpressora::Acerta(DiarioImpressora::tnPerdaReservada);
        return perdido;
    }
    qCWarning(lcAbastecimentoVenda) << "perda do bico" << IdBico << "não reservada: outros caixas a reservaram antes";
    NaoApurada = paReservadaPorOutros;
    return std::nullopt;
}

// Whether a loss check since the last ApuraPerdas was put off because the station's back
// office could not be read.
bool sPerdaSemRetaguarda = false;

}  // namespace

bool TAbastecimentoController::AdiaPerda(int id_bico)
{
    QMap<int, TPerdaAdiada> adiadas = PerdasAdiadas();
    if (adiadas.contains(id_bico))
        return true;
    const std::optional<TPeriodoPerda> periodo = PeriodoDaPerda(id_bico, adiadas);
    if (!periodo)
        return false;
    adiadas.insert(id_bico, TPerdaAdiada{periodo->Desde, periodo->Abertura});
    GravaPerdasAdiadas(adiadas);
    qCInfo(lcAbastecimentoVenda) << "perda do bico" << id_bico << "adiada: será apurada desde o CRZ" << periodo->Desde
                                 << "e o encerrante" << periodo->Abertura;
    return true;
}

double TAbastecimentoController::perda(int id_bico)
{
    const QMap<int, TPerdaAdiada> adiadas = PerdasAdiadas();
    const std::optional<TPeriodoPerda> periodo = PeriodoDaPerda(id_bico, adiadas);
    // Without an opening meter there is nothing to measure from: the whole meter would
    // count as lost.
    if (!periodo)
        return 0;
    const double abertura = periodo->Abertura;
    double encerranteFinal = 0;
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT ENCERRANTE_FINAL FROM BICO WHERE ID = ?"), {id_bico});
        if (q.next())
            encerranteFinal = Numero(q.value(0));
    }
    double perdido = 0;
    if (VariosCaixas()) {
        // A station of several tills: what the meter moved that no fueling holds, less what
        // the tills charged already and the interventions' jumps, claimed before it is
        // charged.
        TPerdaNaoApurada motivo = paReservadaPorOutros;
        const std::optional<double> cobrado = PerdaDoPosto(id_bico, abertura, encerranteFinal, motivo);
        if (!cobrado) {
            AdiaPerda(id_bico);
            if (motivo == paSemRetaguarda)
                sPerdaSemRetaguarda = true;
            return 0;
        }
        perdido = *cobrado;
        Consulta(QStringLiteral("UPDATE MOVIMENTO_INTERVENCAO SET MOVIMENTO = 'S' WHERE ID_BICO = ?"), {id_bico});
    } else {
        double vendidos = 0;
        double pendentes = 0;
        if (periodo->Leitura) {
            auto volume = [&](int Status) {
                QSqlQuery q = Consulta(QStringLiteral("SELECT SUM(VOLUME) FROM ABASTECIMENTO WHERE ID_BICO = ? AND "
                                                      "STATUS = ? AND DATA_ABASTECIMENTO >= ? AND DATA_ABASTECIMENTO <= ?"),
                                       {id_bico, Status, periodo->PrimeiroDia, periodo->UltimoDia});
                return q.next() ? Numero(q.value(0)) : 0.0;
            };
            // Coupons, manual invoices and calibrations.
            vendidos = volume(1) + volume(3) + volume(2);
            // A fueling set aside for the manager is no loss: it waits for its outcome,
            // which a later check counts.
            QSqlQuery q = Consulta(QStringLiteral("SELECT SUM(VOLUME) FROM ABASTECIMENTO WHERE ID_BICO = ? AND STATUS = 0 "
                                                  "AND MOTIVO_RECUSA IS NOT NULL AND VOLUME > 0 AND "
                                                  "DATA_ABASTECIMENTO >= ? AND DATA_ABASTECIMENTO <= ?"),
                                   {id_bico, periodo->PrimeiroDia, periodo->UltimoDia});
            if (q.next())
                pendentes = Numero(q.value(0));
        } else {
            // An idle nozzle, opened where its last period closed: only a loss charged
            // since that close (a check made again before its Z) is already sold.
            QSqlQuery q = Consulta(QStringLiteral("SELECT SUM(VOLUME) FROM ABASTECIMENTO WHERE ID_BICO = ? AND "
                                                  "STRING_ABASTECIMENTO = ? AND STATUS = 1 AND CRZ >= ?"),
                                   {id_bico, cPerda, CrzAtual()});
            if (q.next())
                vendidos = Numero(q.value(0));
        }
        // Every intervention not yet counted: the totaliser jump of each is no loss.
        double intervencoes = 0;
        {
            QSqlQuery q = Consulta(QStringLiteral("SELECT ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR FROM "
                                                  "MOVIMENTO_INTERVENCAO WHERE ID_BICO = ? AND MOVIMENTO = 'N' ORDER BY ID"),
                                   {id_bico});
            while (q.next())
                intervencoes += Numero(q.value(1)) - Numero(q.value(0));
        }
        perdido = Litros(encerranteFinal - abertura - vendidos - pendentes - intervencoes);
        Consulta(QStringLiteral("UPDATE MOVIMENTO_INTERVENCAO SET MOVIMENTO = 'S' WHERE ID_BICO = ?"), {id_bico});
        if (perdido > 0)
            TPreVendaController::EmiteCupomPerda(id_bico, perdido, Litros(encerranteFinal - perdido), encerranteFinal);
    }
    // Checked (a stop before this line checks again from the same opening, and finds the
    // loss's own coupon among the coupons, or its stretches held).
    if (adiadas.contains(id_bico)) {
        QMap<int, TPerdaAdiada> restantes = PerdasAdiadas();
        restantes.remove(id_bico);
        GravaPerdasAdiadas(restantes);
        qCInfo(lcAbastecimentoVenda) << "perda do bico" << id_bico << "adiada apurada desde o CRZ" << periodo->Desde
                                     << ":" << perdido;
    }
    return perdido > 0 ? perdido : 0;
}

void TAbastecimentoController::ApuraPerdas(bool PostoConhecido)
{
    QList<int> bicos;
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT DISTINCT A.ID_BICO FROM ABASTECIMENTO A JOIN BICO B ON "
                                              "B.ID = A.ID_BICO ORDER BY A.ID_BICO"));
        while (q.next())
            bicos << q.value(0).toInt();
    }
    bool adiadas = false;
    sPerdaSemRetaguarda = false;
    for (qsizetype n = 0; n < bicos.size(); ++n) {
        const int bico = bicos[n];
        try {
            if (!PostoConhecido) {
                adiadas = AdiaPerda(bico) || adiadas;
                continue;
            }
            // A fueling of the period still pending (its coupon's fate unknown, or not
            // claimed) may yet be sold, here or on another till: no loss can be told
            // before it is.
            const QVariant crz = UltimoCrz(bico);
            const QMap<int, TPerdaAdiada> adiada = PerdasAdiadas();
            const int desde = std::min(adiada.contains(bico) ? adiada[bico].Crz : crz.toInt(), crz.toInt());
            QSqlQuery q = Consulta(QStringLiteral("SELECT COUNT(*) FROM ABASTECIMENTO WHERE ID_BICO = ? AND STATUS = 0 "
                                                  "AND MOTIVO_RECUSA IS NULL AND CRZ >= ?"),
                                   {bico, desde});
            const int pendentes = q.next() ? q.value(0).toInt() : 0;
            q.finish();
            if (pendentes > 0) {
                qCWarning(lcAbastecimentoVenda) << "perda do bico" << bico << "não apurada:" << pendentes
                                                << "abastecimento(s) ainda pendente(s)";
                AdiaPerda(bico);
                continue;
            }
            perda(bico);
        } catch (const PreVendaLote::EImpressoraNaoConferida&) {
            // No loss coupon on a printer the till may not print on (the check said why):
            // this check and the ones not made wait for the next, from the same opening.
            for (qsizetype r = n; r < bicos.size(); ++r)
                AdiaPerda(bicos[r]);
            qCWarning(lcAbastecimentoVenda) << "perdas não apuradas: impressora fiscal não conferida";
            throw;
        } catch (const std::exception& e) {
            qCWarning(lcAbastecimentoVenda) << "perda do bico" << bico << e.what();
        }
    }
    if (!adiadas && !sPerdaSemRetaguarda)
        return;
    const QString aviso = QStringLiteral(
        "A perda dos bicos não foi apurada: sem conexão com a retaguarda, este caixa não sabe quais abastecimentos os "
        "outros caixas do posto venderam. Ela será apurada na próxima Redução Z com a retaguarda disponível.");
    qCWarning(lcAbastecimentoVenda).noquote() << aviso;
    Dialogs::Informacao(aviso);
}
