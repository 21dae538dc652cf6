// Each kind of coupon note settled: the printer and the database read against the note,
// then the document closed with the coupon already printed, or undone.
#include "DiarioImpressora.h"

#include "AbastecimentoController.h"
#include "AbastecimentoInterno.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "ImpressoraVO.h"
#include "MesclaEmCurso.h"
#include "PreVendaController.h"
#include "PreVendaLote.h"
#include "UDataModule.h"
#include "UECF.h"
#include "VendaController.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>
#include <QSqlQuery>

#include <functional>

// The journal's log (DiarioImpressora.cpp).
Q_DECLARE_LOGGING_CATEGORY(lcDiario)

using ConsultaBanco::Executa;

namespace DiarioImpressora {

namespace {

// An account whose issue a stop interrupted, followed on the printer: its coupon closed
// as a sale closes the account with that coupon and its sale, so it is never printed
// again; a coupon cancelled (at the restart, or here when still open) cancels its sale,
// and a coupon never opened takes its sale out: the account, still open, is issued again.
void AcertaConta()
{
    const std::optional<TNotaCupom> nota = Le(tnConta);
    if (!nota)
        return;
    TContaPendente conta;
    conta.Tipo = nota->Chave[0];
    conta.IdEmpresa = nota->Chave[1].toInt();
    conta.Id = nota->Chave[2].toInt();
    // Stopped before the sale was stored (nothing printed), or after the account closed.
    std::optional<TVendaDaNota> achada = VendaDaNota(*nota, QStringLiteral("F"));
    if (!achada || achada->Paga) {
        Esquece(tnConta);
        return;
    }
    TVendaCabecalhoVO& venda = achada->Venda;
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q,
            QStringLiteral("select count(*) from COMANDA_CABECALHO where TIPO_COMANDA = ? and ID_EMPRESA = ? and ID = ? "
                           "and STATUS = 'ABERTA'"),
            {conta.Tipo, conta.IdEmpresa, conta.Id});
    const bool aberta = q.next() && q.value(0).toInt() > 0;
    bool ultimo = false;
    const TDesfecho desfecho = DesfechoDaVenda(*nota, *achada, ultimo);
    if (desfecho == dsFechado) {
        qCInfo(lcDiario) << "conta" << conta.Tipo << conta.Id << "fechada com o cupom" << venda.COO << "já impresso";
        if (aberta)
            PreVendaLote::FechaConta(conta, venda);
        else
            PreVendaLote::ConcluiVenda(venda, QStringLiteral("N"), true, PreVendaLote::UsuarioDasContas());
    } else {
        PreVendaLote::DesfazVenda(desfecho, venda);
    }
    Esquece(tnConta);
}

// A table of the map whose issue a stop interrupted, followed on the printer: its coupon
// closed as a sale closes the table with it (never printed again); a coupon cancelled
// cancels its sale, one never opened takes its sale out, and the table's claim is given
// up: the table, open again, is issued again.
void AcertaMesaDoMapa()
{
    const std::optional<TNotaCupom> nota = Le(tnMesaDoMapa);
    if (!nota)
        return;
    const int mesa = nota->Chave[1].toInt(), ultima = nota->Chave[2].toInt();
    const int reserva = nota->Chave[0].section(u':', 1, 1).toInt();
    // The coupon's own pre-sales, as the day end noted them: only those are closed with it
    // (or opened again without it), never another bill of the table.
    const std::optional<QList<int>> preVendas = PreVendaLote::PreVendasDaNotaDoMapa(nota->Chave[0]);
    std::optional<TVendaDaNota> achada = VendaDaNota(*nota, QStringLiteral("F"));
    if (!achada) {
        PreVendaLote::DesfazReserva(mesa, reserva, preVendas);
        Esquece(tnMesaDoMapa);
        return;
    }
    TVendaCabecalhoVO& venda = achada->Venda;
    bool ultimo = false;
    const TDesfecho desfecho = DesfechoDaVenda(*nota, *achada, ultimo);
    if (desfecho == dsFechado) {
        qCInfo(lcDiario) << "mesa" << mesa << "fechada com o cupom" << venda.COO << "já impresso";
        if (!achada->Paga)
            PreVendaLote::ConcluiVenda(venda, QStringLiteral("N"), true, PreVendaLote::UsuarioDasContas());
        PreVendaLote::FechaMesaDoMapa(mesa, ultima, reserva, preVendas, venda, -1);
    } else {
        PreVendaLote::DesfazVenda(desfecho, venda);
        PreVendaLote::DesfazReserva(mesa, reserva, preVendas);
    }
    Esquece(tnMesaDoMapa);
}

// A pre-sale whose issue and cancellation a stop interrupted, followed on the printer
// before any other: a coupon closed and paid is cancelled now (the last document) and the
// pre-sale with it, never cancelled twice; a coupon the printer already cancelled after
// its payment cancels the pre-sale; a coupon cancelled before it was paid, or never
// opened, leaves the pre-sale pending (issued again). A coupon the printer can no longer
// cancel (a document after it) was sold: its sale is finished and the pre-sale emitted.
void AcertaPreVenda()
{
    const std::optional<TNotaCupom> nota = Le(tnPreVenda);
    if (!nota)
        return;
    const int id = nota->Chave[0].toInt();
    std::optional<TVendaDaNota> achada = VendaDaNota(*nota, QStringLiteral("C"));
    if (!achada) {
        qCWarning(lcDiario).noquote() << Arquivo(tnPreVenda) << "da pré-venda" << id << "COO" << nota->Coo
                                      << "descartado: nenhuma venda do banco é a da nota";
        Esquece(tnPreVenda);
        return;
    }
    TVendaCabecalhoVO& venda = achada->Venda;
    QList<TVendaDetalheVO> itens = TVendaController::RetornaDetalheDaUltimaVenda(venda.Id).value_or(QList<TVendaDetalheVO>());
    bool ultimo = false;
    switch (DesfechoDaVenda(*nota, *achada, ultimo)) {
    case dsNaoAberto: PreVendaLote::ApagaVenda(venda.Id); break;
    case dsFechado:
        if (!ultimo) {
            qCWarning(lcDiario) << "pré-venda" << id << "vendida no cupom" << venda.COO
                                      << "que não pode mais ser cancelado";
            venda.StatusVenda = QStringLiteral("F");
            PreVendaLote::ConcluiVenda(venda, QStringLiteral("N"), true, gIdOperador);
            MesclaEmCurso::Tira({id});
            break;
        }
        if (!achada->Paga)
            PreVendaLote::InserePagamento(venda, QStringLiteral("S"), true, gIdOperador);
        UECF::EcfCancelaCupom();
        PreVendaLote::CancelaPreVendaEmitida(id, venda, itens);
        break;
    case dsCancelado:
        if (achada->Paga)
            PreVendaLote::CancelaPreVendaEmitida(id, venda, itens);
        else
            TVendaController::CancelaVenda(venda, itens);
        break;
    }
    Esquece(tnPreVenda);
}

// A fuel coupon whose issue a stop interrupted, followed on the printer before any
// other: a coupon closed as a sale books what it sold (Fecha), so it is never sold
// again; a coupon cancelled, or never opened, takes its sale out and the fueling, still
// pending, is issued again (a loss is found again by the next check).
void AcertaCombustivel(TTipoNota Tipo, const std::function<void(const QStringList& Chave, const TVendaCabecalhoVO& Venda)>& Fecha)
{
    const std::optional<TNotaCupom> nota = Le(Tipo);
    if (!nota)
        return;
    std::optional<TVendaDaNota> achada = VendaDaNota(*nota, QStringLiteral("F"));
    if (achada && !achada->Paga) {
        TVendaCabecalhoVO& venda = achada->Venda;
        bool ultimo = false;
        switch (DesfechoDaVenda(*nota, *achada, ultimo)) {
        case dsFechado:
            qCInfo(lcDiario) << Arquivo(Tipo) << nota->Chave << "vendido no cupom" << venda.COO << "já impresso";
            Fecha(nota->Chave, venda);
            break;
        case dsCancelado: {
            QList<TVendaDetalheVO> itens =
                TVendaController::RetornaDetalheDaUltimaVenda(venda.Id).value_or(QList<TVendaDetalheVO>());
            TVendaController::CancelaVenda(venda, itens);
            break;
        }
        case dsNaoAberto: PreVendaLote::ApagaVenda(venda.Id); break;
        }
    }
    Esquece(Tipo);
}

// The fueling of the note: booked with its coupon, and given back when its coupon did
// not sell it.
void AcertaAbastecimento()
{
    const std::optional<TNotaCupom> nota = Le(tnAbastecimento);
    AcertaCombustivel(tnAbastecimento, [](const QStringList& Chave, const TVendaCabecalhoVO& Venda) {
        PreVendaLote::FechaAbastecimento(Chave[0].toInt(), Venda);
    });
    if (nota)
        TAbastecimentoController::DevolveReserva(nota->Chave[0].toInt());
}

void AcertaPerda()
{
    AcertaCombustivel(tnPerda, [](const QStringList& Chave, const TVendaCabecalhoVO& Venda) {
        PreVendaLote::FechaPerda(Chave[0].toInt(), Chave[1], Venda);
    });
}

// The loss a till of a station of several tills claimed in the back office (its
// stretches) before its coupon: charged (its coupon's sale paid, the loss booked with
// it, or the nozzle's loss booked on a coupon from the noted one on: a coupon settled in
// between took the noted number), the stretches stay held; not charged, they are given
// back (any till may charge them again). While the back office cannot be reached the note
// stays, and the stretches held.
void AcertaPerdaReservada()
{
    const std::optional<TNotaCupom> nota = Le(tnPerdaReservada);
    if (!nota)
        return;
    const int bico = nota->Chave[0].toInt();
    // Only a station's till claims a loss, on a nozzle of its own: nothing is given back
    // for a note of another.
    QSqlQuery b(ConsultaBanco::Local());
    Executa(b, QStringLiteral("select count(*) from BICO where ID = ?"), {bico});
    if (!b.next() || b.value(0).toInt() == 0) {
        qCWarning(lcDiario).noquote() << Arquivo(tnPerdaReservada) << "do bico" << bico
                                      << "descartado: o bico não é deste caixa";
        Esquece(tnPerdaReservada);
        return;
    }
    b.finish();
    const std::optional<TVendaDaNota> venda = VendaDaNota(*nota, QStringLiteral("F"));
    QSqlQuery q = AbastecimentoInterno::Consulta(QStringLiteral("SELECT COUNT(*) FROM ABASTECIMENTO WHERE ID_BICO = ? AND "
                                                                "STATUS = 1 AND STRING_ABASTECIMENTO = 'Perda' AND COO >= ?"),
                                                 {bico, nota->Coo});
    if ((venda && venda->Paga) || (q.next() && q.value(0).toInt() > 0)) {
        Esquece(tnPerdaReservada);
        return;
    }
    q.finish();
    QList<double> inicios;
    for (const QString& i : nota->Chave[1].split(u'|', Qt::SkipEmptyParts))
        inicios << i.toDouble();
    if (AbastecimentoInterno::LiberaPerdaNoPosto(bico, inicios))
        Esquece(tnPerdaReservada);
}

// A sale stored with the printer's next COO and CCF for a coupon a stop kept from opening
// (the automatic coupon orders number their sale before they open it, and leave no note):
// no item, no payment, neither open on the sale screen nor cancelled. Taken out; left
// while a note of a batch coupon still waits, whose own coupon it may be.
void ApagaVendaNaoAberta()
{
    for (const TTipoNota tipo : Pendentes())
        if (tipo != tnPerdaReservada)
            return;
    const TNotaCupom proximo = ProximoCupom();
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q,
            QStringLiteral("select c.ID from ECF_VENDA_CABECALHO c where c.SERIE_ECF = ? and c.COO = ? and c.CCF = ? and "
                           "c.STATUS_VENDA <> 'A' and coalesce(c.CUPOM_CANCELADO, 'N') <> 'S' and not exists (select 1 "
                           "from ECF_VENDA_DETALHE d where d.ID_ECF_VENDA_CABECALHO = c.ID) and not exists (select 1 "
                           "from ECF_TOTAL_TIPO_PGTO p where p.ID_ECF_VENDA_CABECALHO = c.ID)"),
            {PreVendaLote::SerieDaImpressora(), proximo.Coo, proximo.Ccf});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    q.finish();
    for (const int id : ids) {
        qCWarning(lcDiario) << "venda" << id << "do COO" << proximo.Coo << "sem cupom aberto na impressora: retirada";
        PreVendaLote::ApagaVenda(id);
    }
}

}  // namespace

void Acerta(TTipoNota Tipo)
{
    switch (Tipo) {
    case tnConta: AcertaConta(); break;
    case tnMesaDoMapa: AcertaMesaDoMapa(); break;
    case tnPreVenda: AcertaPreVenda(); break;
    case tnAbastecimento: AcertaAbastecimento(); break;
    case tnPerda: AcertaPerda(); break;
    case tnPerdaReservada: AcertaPerdaReservada(); break;
    }
}

void AcertaContas()
{
    try {
        Acerta(tnConta);
    } catch (const std::exception& E) {
        qCWarning(lcDiario) << "AcertaContas" << E.what();
    }
    try {
        Acerta(tnMesaDoMapa);
    } catch (const std::exception& E) {
        qCWarning(lcDiario) << "AcertaContas: mesa" << E.what();
    }
}

bool ImpressoraDoCaixa(const char* Acerto)
{
    try {
        const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(gConfiguracao.IdImpressora);
        const QString configurada = impressora ? impressora->Serie.trimmed().toUpper() : QString();
        const QString serie = FDataModule->ZIVoECF->NumSerie().trimmed().toUpper();
        if (!configurada.isEmpty() && !serie.isEmpty() && serie != configurada) {
            qCWarning(lcDiario) << Acerto << "não conferidos: impressora" << serie << "configurada" << configurada;
            return false;
        }
        return true;
    } catch (const std::exception& E) {
        qCWarning(lcDiario) << Acerto << "não conferidos:" << E.what();
        return false;
    }
}

void AcertaCupons()
{
    // Not on another printer (another serial than the configured one): its counters say
    // nothing of this till's coupons. One that tells no serial is held only by its
    // counter against each note (Desfecho), as the printer check holds it.
    if (!ImpressoraDoCaixa("cupons interrompidos"))
        return;
    AcertaContas();
    const auto acerta = [](const char* Nome, const std::function<void()>& Passo) {
        try {
            Passo();
        } catch (const std::exception& E) {
            qCWarning(lcDiario) << "AcertaCupons:" << Nome << E.what();
        }
    };
    acerta("pré-venda", [] { Acerta(tnPreVenda); });
    // The rest of a merge's trace.
    acerta("mesclagem", [] {
        if (MesclaEmCurso::Existe())
            TPreVendaController::CancelaPreVendasPendentes(QList<TPreVendaCabecalhoVO>(), QList<TPreVendaDetalheVO>());
    });
    acerta("abastecimento", [] {
        Acerta(tnAbastecimento);
        Acerta(tnPerda);
        Acerta(tnPerdaReservada);
    });
    acerta("venda não aberta", [] { ApagaVendaNaoAberta(); });
}

}  // namespace DiarioImpressora
