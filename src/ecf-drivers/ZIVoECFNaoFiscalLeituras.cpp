// The plain-printer emulator's X and Z readings, its tables as the component loads,
// looks up and programs them, and the information readers.

#include "ZIVoECFNaoFiscal.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

namespace {
double R2(double v) { return ArredondaDecimais(v, 2, raMeioAcima); }
QString Valor(double v) { return FormatFloat(QStringLiteral("###,###,##0.00"), v); }
}  // namespace

// ---- readings

void TZIVoECFNaoFiscal::MontaCorpoLeitura()
{
    auto traco = [this](const QString& T) { Adiciona(Centro(T, Colunas(), u'-')); };
    double vendas = 0;
    for (const TZIVoECFNaoFiscalAliquota& a : fsE.Aliquotas)
        vendas += a.TotalDia;
    vendas = R2(vendas);
    Adiciona(LinhaDe(u'-'));
    traco(QStringLiteral(" Contadores "));
    Adiciona(Justificado(QStringLiteral("Reducoes Z:|") + ZerosEsquerda(fsE.ReducoesZ, 4)));
    Adiciona(Justificado(QStringLiteral("Leitura  X:|") + ZerosEsquerda(fsE.LeiturasX, 6)));
    Adiciona(Justificado(QStringLiteral("Cancelamentos de Cupom:|") + ZerosEsquerda(fsE.CuponsCancelados, 6)));
    Adiciona(Justificado(QStringLiteral("COO do Primeiro Cupom:|") + ZerosEsquerda(fsE.COOInicial, 6)));
    Adiciona(Justificado(QStringLiteral("COO do Ultimo Cupom:|") + ZerosEsquerda(fsE.COOFinal, 6)));
    traco(QStringLiteral(" Totalizadores "));
    Adiciona(Justificado(QStringLiteral("Totalizador Geral:|") + Valor(fsE.GrandeTotal)));
    Adiciona(Justificado(QStringLiteral("Venda Bruta Diaria:|") + Valor(vendas)));
    traco(QStringLiteral("Total Vendido por Aliquota"));
    Adiciona(Justificado(QStringLiteral("Substituicao Tributaria (FF)|") + Valor(fsE.Aliquotas.value(0).TotalDia)));
    Adiciona(Justificado(QStringLiteral("Isencao (II)|") + Valor(fsE.Aliquotas.value(2).TotalDia)));
    Adiciona(Justificado(QStringLiteral("Nao Incidencia (NN)|") + Valor(fsE.Aliquotas.value(1).TotalDia)));
    for (int p = 3; p < fsE.Aliquotas.size(); ++p) {
        const TZIVoECFNaoFiscalAliquota& a = fsE.Aliquotas.at(p);
        Adiciona(Justificado(ZerosEsquerda(p, 2) + u'|' + (a.Iss ? u'S' : u'T') +
                             FormatFloat(QStringLiteral("#0.00"), a.Aliquota) + QStringLiteral("%|") + Valor(a.TotalDia)));
    }
    Adiciona(Justificado(QStringLiteral("Total Cancelado R$|") + Valor(fsE.CuponsCanceladosTotal)));
    Adiciona(Justificado(QStringLiteral("T O T A L   R$|") + Valor(vendas)));
    traco(QStringLiteral(" Relatorio Gerencial "));
    Adiciona(Justificado(QStringLiteral(" Relatorio Geral:|") + ZerosEsquerda(fsE.NumCER, 6)));
    traco(QStringLiteral("Formas de Pagamento"));
    for (const TZIVoECFNaoFiscalFormaPagamento& f : fsE.FormasPagamento)
        Adiciona(Justificado(f.Indice + QStringLiteral("  ") + AlinhaEsquerda(f.Descricao, 20) + u'|' + Valor(f.TotalDia)));
    traco(QStringLiteral("Comprovantes nao Fiscal"));
    for (const TZIVoECFNaoFiscalComprovanteNaoFiscal& c : fsE.ComprovantesNaoFiscais)
        Adiciona(Justificado(c.Indice + QStringLiteral("  ") + AlinhaEsquerda(c.Descricao, 20) + u'|' + Valor(c.TotalDia)));
    InsereRodape();
}

void TZIVoECFNaoFiscal::LeituraX()
{
    if (EstadoInterno() != estRequerX)
        TestaPodeAbrirCupom();
    ZeraBuffer();
    Adiciona(Expandido(QStringLiteral("LEITURA X"), false));
    MontaCorpoLeitura();
    SalvaEstado();
    const TZIVoECFEstado s = EstadoInterno();
    try {
        fsE.ItensCupom.clear();
        fsE.PagamentosCupom.clear();
        fsCNFCupom.clear();
        ++fsE.LeiturasX;
        fsE.TotalPago = 0;
        fsE.SubTotal = 0;
        fsE.Estado = estLivre;
        FinalizaDocumento(s == estRequerZ || s == estRequerX);
    } catch (...) {
        RestauraEstado();
        throw;
    }
}

void TZIVoECFNaoFiscal::ReducaoZ(const QDateTime& DataHora)
{
    Q_UNUSED(DataHora);
    const TZIVoECFEstado e = EstadoInterno();
    if (e == estBloqueada)
        throw EZIVoECFErro(QStringLiteral("Dia já foi fechado. Redução Z já emitida"));
    if (e != estLivre && e != estRequerZ)
        throw EZIVoECFErro(QStringLiteral("O Estado da Impressora não é \"LIVRE\" Cancele o último Documento"));
    ZeraBuffer();
    Adiciona(Expandido(QStringLiteral("REDUCAO Z"), false));
    MontaCorpoLeitura();
    SalvaEstado();
    try {
        fsE.ItensCupom.clear();
        fsE.PagamentosCupom.clear();
        fsCNFCupom.clear();
        ++fsE.ReducoesZ;
        if (fsE.Estado == estRequerZ) {
            fsE.Estado = estLivre;
            fsE.Dia = Agora();
        } else
            fsE.Estado = estBloqueada;
        fsE.TotalPago = fsE.SubTotal = 0;
        fsE.CuponsCancelados = 0;
        fsE.CuponsCanceladosTotal = 0;
        fsE.VendaBruta = 0;
        fsE.NumCER = 0;
        for (TZIVoECFNaoFiscalAliquota& a : fsE.Aliquotas)
            a.TotalDia = 0;
        for (TZIVoECFNaoFiscalFormaPagamento& f : fsE.FormasPagamento)
            f.TotalDia = 0;
        for (TZIVoECFNaoFiscalComprovanteNaoFiscal& c : fsE.ComprovantesNaoFiscais)
            c.TotalDia = 0;
        FinalizaDocumento(true);
    } catch (...) {
        RestauraEstado();
        throw;
    }
}

// ---- tables

void TZIVoECFNaoFiscal::CarregaAliquotas()
{
    TZIVoECFClass::CarregaAliquotas();
    for (int p = 0; p < fsE.Aliquotas.size(); ++p) {
        auto* a = new TZIVoECFAliquota;
        a->SetIndice(ZerosEsquerda(p + 1, 2));
        a->SetAliquota(fsE.Aliquotas.at(p).Aliquota);
        a->SetTotal(fsE.Aliquotas.at(p).TotalDia);
        if (fsE.Aliquotas.at(p).Iss)
            a->SetTipo(u'S');
        fpAliquotas->Add(a);
    }
}

TZIVoECFAliquota* TZIVoECFNaoFiscal::AchaICMSAliquota(QString& AliquotaICMS)
{
    const QChar c = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0).toUpper();
    if (c == u'F' || c == u'N' || c == u'I') {
        AliquotaICMS = c == u'F' ? QStringLiteral("01") : c == u'N' ? QStringLiteral("02") : QStringLiteral("03");
        return nullptr;
    }
    if (c == u'T')
        AliquotaICMS = QStringLiteral("T") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TZIVoECFNaoFiscal::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    const bool iss = Tipo.toUpper() == u'S';
    for (const TZIVoECFNaoFiscalAliquota& a : fsE.Aliquotas)
        if (a.Aliquota == Aliquota && a.Iss == iss)
            return;
    Registra([&] {
        fsE.Aliquotas.append({Aliquota, iss, 0, FloatToStr(Aliquota)});
        GravaArqINI();
    });
    if (fpAliquotas) {
        auto* a = new TZIVoECFAliquota;
        a->SetIndice(ZerosEsquerda(fpAliquotas->Count() + 1, 2));
        a->SetAliquota(Aliquota);
        if (iss)
            a->SetTipo(u'S');
        fpAliquotas->Add(a);
    }
}

void TZIVoECFNaoFiscal::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    for (const TZIVoECFNaoFiscalFormaPagamento& f : fsE.FormasPagamento) {
        TZIVoECFFormaPagamento* r = fpFormasPagamento->New();
        r->SetIndice(f.Indice);
        r->SetDescricao(f.Descricao);
        r->SetTotal(f.TotalDia);
        r->SetPermiteVinculado(true);
    }
}

TZIVoECFFormaPagamento* TZIVoECFNaoFiscal::AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                                           bool IgnorarAcentos)
{
    if (TZIVoECFFormaPagamento* f = TZIVoECFClass::AchaFPGDescricao(Descricao, BuscaExata, IgnorarCase, IgnorarAcentos))
        return f;
    QByteArray d = CodificarPaginaDeCodigoECF(Descricao);
    ProgramaFormaPagamento(d, true, QString());
    return TZIVoECFClass::AchaFPGDescricao(DecodificarPaginaDeCodigoECF(d), BuscaExata, IgnorarCase, IgnorarAcentos);
}

void TZIVoECFNaoFiscal::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    const QString d = DecodificarPaginaDeCodigoECF(Descricao);
    for (const TZIVoECFNaoFiscalFormaPagamento& f : fsE.FormasPagamento)
        if (Trim(f.Descricao).toUpper() == Trim(d).toUpper())
            return;
    const QString descricao = AlinhaEsquerda(d, 20);
    Descricao = CodificarPaginaDeCodigoECF(descricao);
    const QString indice = ZerosEsquerda(fsE.FormasPagamento.size() + 1, 2);
    Registra([&] {
        fsE.FormasPagamento.append({descricao, 0, indice});
        GravaArqINI();
    });
    if (fpFormasPagamento) {
        TZIVoECFFormaPagamento* r = fpFormasPagamento->New();
        r->SetIndice(indice);
        r->SetDescricao(descricao);
        r->SetPermiteVinculado(PermiteVinculado);
    }
}

void TZIVoECFNaoFiscal::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    for (const TZIVoECFNaoFiscalComprovanteNaoFiscal& c : fsE.ComprovantesNaoFiscais) {
        auto* r = new TZIVoECFComprovanteNaoFiscal;
        r->SetIndice(c.Indice);
        r->SetDescricao(c.Descricao);
        r->SetTotal(c.TotalDia);
        r->SetPermiteVinculado(true);
        fpComprovantesNaoFiscais->Add(r);
    }
}

TZIVoECFComprovanteNaoFiscal* TZIVoECFNaoFiscal::AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                                  bool IgnorarCase)
{
    if (TZIVoECFComprovanteNaoFiscal* c = TZIVoECFClass::AchaCNFDescricao(Descricao, BuscaExata, IgnorarCase))
        return c;
    QByteArray d = CodificarPaginaDeCodigoECF(Descricao);
    ProgramaComprovanteNaoFiscal(d, QStringLiteral("V"), QString());
    return TZIVoECFClass::AchaCNFDescricao(DecodificarPaginaDeCodigoECF(d), BuscaExata, IgnorarCase);
}

void TZIVoECFNaoFiscal::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    const QString tipo = Tipo.isEmpty() ? QStringLiteral("V") : Tipo.toUpper();
    const QString d = DecodificarPaginaDeCodigoECF(Descricao);
    for (const TZIVoECFNaoFiscalComprovanteNaoFiscal& c : fsE.ComprovantesNaoFiscais)
        if (Trim(c.Descricao).toUpper() == Trim(d).toUpper())
            return;
    const QString descricao = AlinhaEsquerda(d, 20);
    Descricao = CodificarPaginaDeCodigoECF(descricao);
    const QString indice = ZerosEsquerda(fsE.ComprovantesNaoFiscais.size() + 1, 2);
    Registra([&] {
        fsE.ComprovantesNaoFiscais.append({descricao, 0, indice});
        GravaArqINI();
    });
    if (fpComprovantesNaoFiscais) {
        auto* r = new TZIVoECFComprovanteNaoFiscal;
        r->SetIndice(indice);
        r->SetDescricao(descricao);
        r->SetPermiteVinculado(tipo == u"V");
        fpComprovantesNaoFiscais->Add(r);
    }
}

// ---- information

QString TZIVoECFNaoFiscal::NumCupom() { return ZerosEsquerda(fsE.NumCupom, 6); }
QString TZIVoECFNaoFiscal::NumGNF() { return ZerosEsquerda(fsE.NumGNF, 6); }
QString TZIVoECFNaoFiscal::NumGRG() { return ZerosEsquerda(fsE.NumGRG, 6); }
QString TZIVoECFNaoFiscal::NumCDC() { return ZerosEsquerda(fsE.NumCDC, 6); }
QString TZIVoECFNaoFiscal::NumCCF() { return ZerosEsquerda(fsE.NumCCF, 6); }
// The coupons cancelled in the day: a cancellation since a note is told by its growth.
QString TZIVoECFNaoFiscal::NumCFC() { return ZerosEsquerda(fsE.CuponsCancelados, 6); }
QString TZIVoECFNaoFiscal::NumCRO() { return ZerosEsquerda(fsCRO, 3); }

QDateTime TZIVoECFNaoFiscal::DataHoraSB()
{
    const QString t = QStringLiteral("19072004080700");
    return QDateTime(QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.mid(0, 2).toInt()),
                     QTime(t.mid(8, 2).toInt(), t.mid(10, 2).toInt(), t.mid(12, 2).toInt()));
}

QByteArray TZIVoECFNaoFiscal::Cliche()
{
    QByteArray r;
    for (const QString& l : fsCabecalho)
        r += Centro(l, Colunas()) + "\r\n";
    return r;
}

double TZIVoECFNaoFiscal::GrandeTotal() { return R2(fsE.GrandeTotal); }
double TZIVoECFNaoFiscal::VendaBruta() { return R2(fsE.VendaBruta); }
double TZIVoECFNaoFiscal::TotalPago() { return R2(fsE.TotalPago); }
double TZIVoECFNaoFiscal::Subtotal() { return R2(fsE.SubTotal); }
double TZIVoECFNaoFiscal::TotalSubstituicaoTributaria() { return fsE.Aliquotas.value(0).TotalDia; }
double TZIVoECFNaoFiscal::TotalNaoTributado() { return fsE.Aliquotas.value(1).TotalDia; }
double TZIVoECFNaoFiscal::TotalIsencao() { return fsE.Aliquotas.value(2).TotalDia; }
