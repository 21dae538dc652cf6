// The plain-printer emulator's X and Z readings, its tables as the component loads,
// looks up and programs them, and the information readers.

#include "ZIVoECFNaoFiscal.h"

#include "Cotepe1704.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

namespace {
// Money is kept in doubles, and sums of cents drift in binary, so a total is brought back to two
// decimals, with the half cent going up.
double R2(double v) { return ArredondaDecimais(v, 2, raMeioAcima); }
QString Valor(double v) { return FormatFloat(QStringLiteral("###,###,##0.00"), v); }
}  // namespace

// ---- readings

void TZIVoECFNaoFiscal::MontaCorpoLeitura(bool Reducao)
{
    // The "|" in the lines below parts the label on the left from the figure on the right for
    // Justificado; traco makes the dashed titles between the blocks.
    auto traco = [this](const QString& T) { Adiciona(Centro(T, Colunas(), u'-')); };
    double vendas = 0;
    for (const TZIVoECFNaoFiscalAliquota& a : fsE.Aliquotas)
        vendas += a.TotalDia;
    // The sum runs over every position, the three untaxed ones included, and is rounded once at
    // the end.
    vendas = R2(vendas);
    // The reading is a document of its own: its COO is the next; a Z closes the day with it.
    const int coo = fsE.NumCupom + 1;
    Adiciona(LinhaDe(u'-'));
    traco(QStringLiteral(" Contadores "));
    // The body is built before FechaDia counts the Z, so a Z adds itself here: with 41 reductions
    // done, the Z prints 0042 and an X prints 0041.
    Adiciona(Justificado(QStringLiteral("Reducoes Z:|") + ZerosEsquerda(fsE.ReducoesZ + (Reducao ? 1 : 0), 4)));
    Adiciona(Justificado(QStringLiteral("Leitura  X:|") + ZerosEsquerda(fsE.LeiturasX, 6)));
    Adiciona(Justificado(QStringLiteral("Cancelamentos de Cupom:|") + ZerosEsquerda(fsE.CuponsCancelados, 6)));
    // COOInicial at 0 means the day has no first document yet; this reading's own COO then stands
    // in for it.
    Adiciona(Justificado(QStringLiteral("COO do Primeiro Cupom:|") + ZerosEsquerda(fsE.COOInicial > 0 ? fsE.COOInicial : coo, 6)));
    // A Z is the last document of its day and so names its own COO; an X shows the last one the
    // state holds.
    Adiciona(Justificado(QStringLiteral("COO do Ultimo Cupom:|") + ZerosEsquerda(Reducao ? coo : fsE.COOFinal, 6)));
    traco(QStringLiteral(" Totalizadores "));
    Adiciona(Justificado(QStringLiteral("Totalizador Geral:|") + Valor(fsE.GrandeTotal)));
    Adiciona(Justificado(QStringLiteral("Venda Bruta Diaria:|") + Valor(fsE.VendaBruta)));
    traco(QStringLiteral("Total Vendido por Aliquota"));
    // Totals are asked for by position; value() answers a position outside the table with a
    // default entry instead of failing.
    for (const QString& l : LinhasTotalizadores([this](int p) { return fsE.Aliquotas.value(p).TotalDia; }))
        Adiciona(Justificado(l));
    Adiciona(Justificado(QStringLiteral("Total Cancelado R$|") + Valor(TotalCancelamentos())));
    Adiciona(Justificado(QStringLiteral("Total Descontos R$|") + Valor(fsE.Descontos)));
    Adiciona(Justificado(QStringLiteral("Total Acrescimos R$|") + Valor(fsE.Acrescimos)));
    Adiciona(Justificado(QStringLiteral("T O T A L   R$|") + Valor(vendas)));
    traco(QStringLiteral(" Relatorio Gerencial "));
    Adiciona(Justificado(QStringLiteral(" Relatorio Geral:|") + ZerosEsquerda(fsE.NumCER, 6)));
    traco(QStringLiteral("Formas de Pagamento"));
    for (const TZIVoECFNaoFiscalFormaPagamento& f : fsE.FormasPagamento)
        Adiciona(Justificado(f.Indice + QStringLiteral("  ") + AlinhaEsquerda(f.Descricao, 20) + u'|' + Valor(f.TotalDia)));
    Adiciona(Justificado(QStringLiteral("Troco R$|") + Valor(fsE.Troco)));
    traco(QStringLiteral("Comprovantes nao Fiscal"));
    for (const TZIVoECFNaoFiscalComprovanteNaoFiscal& c : fsE.ComprovantesNaoFiscais)
        Adiciona(Justificado(c.Indice + QStringLiteral("  ") + AlinhaEsquerda(c.Descricao, 20) + u'|' + Valor(c.TotalDia)));
    InsereRodape();
}

// Positions 0 to 2 are the fixed untaxed totals; the rates programmed by the user begin at 3. The
// printed number counts from 1, so the rate at position 3 is numbered 4. After it come the letter
// for ISS (S) or ICMS (T) and the rate scaled by two decimals.
QString TZIVoECFNaoFiscal::NomeTotalizador(int Posicao) const
{
    static const char* const naoTributados[] = {"F1", "N1", "I1"};
    if (Posicao >= 0 && Posicao < 3)
        return QLatin1String(naoTributados[Posicao]);
    // A position outside the table gives an empty name, not an exception.
    if (Posicao < 0 || Posicao >= fsE.Aliquotas.size())
        return QString();
    const TZIVoECFNaoFiscalAliquota& a = fsE.Aliquotas.at(Posicao);
    return Cotepe1704::Numero(Posicao + 1, 2) + (a.Iss ? u'S' : u'T') + Cotepe1704::Numero(Cotepe1704::Escalado(a.Aliquota, 2), 4);
}

// Total supplies the amount for each position, so one layout serves both the running day
// (MontaCorpoLeitura) and a stored Z (LinhasMemoriaFiscal). Ate is the position to stop before; a
// negative one means the whole table. The untaxed lines come out in the order 0, 2, 1, not in
// table order.
QStringList TZIVoECFNaoFiscal::LinhasTotalizadores(const std::function<double(int)>& Total, qsizetype Ate) const
{
    QStringList l{QStringLiteral("Substituicao Tributaria (") + NomeTotalizador(0) + QStringLiteral(")|") + Valor(Total(0)),
                  QStringLiteral("Isencao (") + NomeTotalizador(2) + QStringLiteral(")|") + Valor(Total(2)),
                  QStringLiteral("Nao Incidencia (") + NomeTotalizador(1) + QStringLiteral(")|") + Valor(Total(1))};
    // The smaller of the two sizes keeps NomeTotalizador inside the present table, whatever length
    // the caller's totals have.
    const qsizetype fim = Ate < 0 ? fsE.Aliquotas.size() : std::min(Ate, fsE.Aliquotas.size());
    for (int p = 3; p < fim; ++p)
        l << NomeTotalizador(p) + u'|' + Valor(Total(p));
    return l;
}

// The body is written to the buffer from the state as it stands; only then is the state saved,
// changed and handed to FinalizaDocumento. A failure in those last steps puts the saved state back
// and passes the exception on.
void TZIVoECFNaoFiscal::LeituraX()
{
    // A printer waiting for its X is let through without the check, as this reading is what that
    // state asks for.
    if (EstadoInterno() != estRequerX)
        TestaPodeAbrirCupom();
    // This may throw, when an overdue state file can't be written or the printer does not answer,
    // so it comes before the buffer and the counters are touched.
    ProntaParaGravar(true);
    ZeraBuffer();
    Adiciona(Expandido(QStringLiteral("LEITURA X"), false));
    MontaCorpoLeitura(false);
    SalvaEstado();
    // Taken before Estado is set free below, because the choice of the day's handling in
    // FinalizaDocumento depends on the state the reading found.
    const TZIVoECFEstado s = EstadoInterno();
    try {
        fsE.ItensCupom.clear();
        fsE.PagamentosCupom.clear();
        fsCNFCupom.clear();
        ++fsE.LeiturasX;
        fsE.TotalPago = 0;
        fsE.SubTotal = 0;
        fsE.Estado = estLivre;
        // An X that found the printer waiting for an X or a Z opens a new day; one taken at other
        // times stays within the current day.
        FinalizaDocumento(s == estRequerZ || s == estRequerX ? ddNovoDia : ddNoDia, "LX");
    } catch (...) {
        RestauraEstado();
        throw;
    }
}

// The caller's DataHora is ignored: the Z carries the time of Agora(). As in LeituraX, the state
// is saved after the body is built and restored if closing the day or finishing the document
// fails.
void TZIVoECFNaoFiscal::ReducaoZ(const QDateTime& DataHora)
{
    Q_UNUSED(DataHora);
    const TZIVoECFEstado e = EstadoInterno();
    // Tested apart from the other states to give its own message: FechaDia leaves the printer
    // blocked after a Z of the current day, and a second Z is refused.
    if (e == estBloqueada)
        throw EZIVoECFErro(QStringLiteral("Dia já foi fechado. Redução Z já emitida"));
    // Going on from here takes a free printer or one that is waiting for its Z; a document still
    // open has to be ended or cancelled first.
    if (e != estLivre && e != estRequerZ)
        throw EZIVoECFErro(QStringLiteral("O Estado da Impressora não é \"LIVRE\" Cancele o último Documento"));
    ProntaParaGravar(true);
    ZeraBuffer();
    Adiciona(Expandido(QStringLiteral("REDUCAO Z"), false));
    // Must come before FechaDia, which zeroes the day's totals: built after it, the paper would
    // show an empty day.
    MontaCorpoLeitura(true);
    SalvaEstado();
    try {
        // The record returned is not needed here, since FechaDia has already appended it to
        // fsE.Reducoes.
        FechaDia(Agora());
        FinalizaDocumento(ddFechaDia, "RZ");
    } catch (...) {
        RestauraEstado();
        throw;
    }
}

// Copies the day into a record first and zeroes it afterwards; the order can't be turned round.
// The grand total and the running counters (COO, CCF, GNF, GRG, CDC) are not reset here, as they
// go on across days. It saves nothing itself: the caller holds the state to restore.
TZIVoECFNaoFiscalReducaoZ TZIVoECFNaoFiscal::FechaDia(const QDateTime& Emissao)
{
    // The day as it closes goes into the fiscal memory, with the Z's own counters.
    TZIVoECFNaoFiscalReducaoZ z = ReducaoDoDia();
    // ReducaoDoDia gives the counters as they were before this Z. With CRZ 41 and COO 1200 the
    // record gets 42 and 1201, the same numbers MontaCorpoLeitura put on the paper.
    ++z.CRZ;
    ++z.COO;
    z.DataHoraEmissao = Emissao;
    // Appended at the end, so the list runs from oldest to newest and last() is the latest Z.
    fsE.Reducoes.append(z);
    fsE.ItensCupom.clear();
    fsE.PagamentosCupom.clear();
    fsCNFCupom.clear();
    // Brings the state's counter level with the CRZ just stored in the record.
    ++fsE.ReducoesZ;
    // A Z the printer was waiting for leaves it free to sell; one made by choice from the free
    // state closes the day and blocks it.
    fsE.Estado = fsE.Estado == estRequerZ ? estLivre : estBloqueada;
    fsE.TotalPago = fsE.SubTotal = 0;
    fsE.CuponsCancelados = 0;
    fsE.CuponsCanceladosTotal = fsE.ItensCanceladosTotal = 0;
    fsE.Descontos = fsE.Acrescimos = fsE.Troco = 0;
    fsE.VendaBruta = 0;
    fsE.NumCER = 0;
    // Only the amounts go to zero here and in the next two tables. The entries keep their places,
    // because stored reductions refer to them by position.
    for (TZIVoECFNaoFiscalAliquota& a : fsE.Aliquotas)
        a.TotalDia = 0;
    for (TZIVoECFNaoFiscalFormaPagamento& f : fsE.FormasPagamento)
        f.TotalDia = 0;
    for (TZIVoECFNaoFiscalComprovanteNaoFiscal& c : fsE.ComprovantesNaoFiscais)
        c.TotalDia = 0;
    return z;
}

// A snapshot of the day that changes nothing. FechaDia turns it into a Z by raising CRZ and COO;
// DadosReducaoZ shows it as it is, with the counters of the documents already made.
TZIVoECFNaoFiscalReducaoZ TZIVoECFNaoFiscal::ReducaoDoDia() const
{
    TZIVoECFNaoFiscalReducaoZ z;
    z.DataMovimento = fsE.Dia.date();
    z.CRZ = fsE.ReducoesZ;
    z.CRO = fsCRO;
    z.COO = fsE.NumCupom;
    // With no first document yet, the next COO is given: 1201 when the last one was 1200.
    z.COOInicial = fsE.COOInicial > 0 ? fsE.COOInicial : fsE.NumCupom + 1;
    z.CCF = fsE.NumCCF;
    z.GNF = fsE.NumGNF;
    z.GRG = fsE.NumGRG;
    z.CDC = fsE.NumCDC;
    z.CFC = fsE.CuponsCancelados;
    z.GrandeTotal = fsE.GrandeTotal;
    z.VendaBruta = fsE.VendaBruta;
    z.Cancelamentos = R2(fsE.CuponsCanceladosTotal + fsE.ItensCanceladosTotal);
    z.Descontos = fsE.Descontos;
    z.Acrescimos = fsE.Acrescimos;
    z.Troco = fsE.Troco;
    // Totals alone are stored, without rate or name, in table order. What they belong to is looked
    // up later in the present tables, so entries there may be added at the end but not moved or
    // removed.
    for (const TZIVoECFNaoFiscalAliquota& a : fsE.Aliquotas)
        z.Aliquotas << a.TotalDia;
    for (const TZIVoECFNaoFiscalFormaPagamento& f : fsE.FormasPagamento)
        z.FormasPagamento << f.TotalDia;
    for (const TZIVoECFNaoFiscalComprovanteNaoFiscal& c : fsE.ComprovantesNaoFiscais)
        z.ComprovantesNaoFiscais << c.TotalDia;
    return z;
}

// Fills the component's reduction record from Z and returns its text form. Amounts come from Z;
// rates, indexes and descriptions come from the present tables, matched by position.
QString TZIVoECFNaoFiscal::PreencheDadosReducaoZ(const TZIVoECFNaoFiscalReducaoZ& Z)
{
    // Readies the record before its pointer is dereferenced on the next line.
    PrepararDadosReducaoZ();
    TZIVoECFDadosRZ& d = *DadosReducaoZClass();
    d.SetDataDoMovimento(Z.DataMovimento);
    d.DataHoraEmissao = Z.DataHoraEmissao;
    d.NumeroCOOInicial = ZerosEsquerda(Z.COOInicial, 6);
    d.COO = Z.COO;
    d.CRZ = Z.CRZ;
    d.CRO = Z.CRO;
    d.CCF = Z.CCF;
    d.GNF = Z.GNF;
    d.GRG = Z.GRG;
    d.CDC = Z.CDC;
    d.CFC = Z.CFC;
    d.ValorGrandeTotal = Z.GrandeTotal;
    d.ValorVendaBruta = Z.VendaBruta;
    d.CancelamentoICMS = Z.Cancelamentos;
    d.DescontoICMS = Z.Descontos;
    d.AcrescimoICMS = Z.Acrescimos;
    // The emulator keeps one figure each for cancellations, discounts and additions, not split by
    // tax. All of it goes to the ICMS fields above, and the ISSQN and OPNF ones are set to zero.
    d.CancelamentoISSQN = d.DescontoISSQN = d.AcrescimoISSQN = 0;
    d.CancelamentoOPNF = d.DescontoOPNF = d.AcrescimoOPNF = 0;
    // Positions 0, 1 and 2 are F, N and I, as in NomeTotalizador; a record with a shorter list
    // gives 0.
    d.SubstituicaoTributariaICMS = Z.Aliquotas.value(0);
    d.NaoTributadoICMS = Z.Aliquotas.value(1);
    d.IsentoICMS = Z.Aliquotas.value(2);
    d.SubstituicaoTributariaISSQN = d.NaoTributadoISSQN = d.IsentoISSQN = 0;
    // The taxed rates (from position 3) by their index, as the component knows them.
    for (int p = 3; p < Z.Aliquotas.size() && p < fsE.Aliquotas.size(); ++p) {
        // Allocated here and handed to the record at the end of the turn; this method keeps no
        // pointer and frees nothing.
        auto* a = new TZIVoECFAliquota;
        // The index counts from 1, so position 3 becomes "04", as in CarregaAliquotas.
        a->SetIndice(ZerosEsquerda(p + 1, 2));
        a->SetAliquota(fsE.Aliquotas.at(p).Aliquota);
        a->SetTipo(fsE.Aliquotas.at(p).Iss ? u'S' : u'T');
        a->SetTotal(Z.Aliquotas.at(p));
        d.AdicionaAliquota(a);
    }
    // Bounded by both lists: an entry programmed after that Z has no total in it and is left out.
    // The payment forms below follow the same rule.
    for (int p = 0; p < Z.ComprovantesNaoFiscais.size() && p < fsE.ComprovantesNaoFiscais.size(); ++p) {
        auto* c = new TZIVoECFComprovanteNaoFiscal;
        c->SetIndice(fsE.ComprovantesNaoFiscais.at(p).Indice);
        c->SetDescricao(fsE.ComprovantesNaoFiscais.at(p).Descricao);
        c->SetTotal(Z.ComprovantesNaoFiscais.at(p));
        d.TotalizadoresNaoFiscais()->Add(c);
    }
    for (int p = 0; p < Z.FormasPagamento.size() && p < fsE.FormasPagamento.size(); ++p) {
        auto* f = new TZIVoECFFormaPagamento;
        f->SetIndice(fsE.FormasPagamento.at(p).Indice);
        f->SetDescricao(fsE.FormasPagamento.at(p).Descricao);
        f->SetTotal(Z.FormasPagamento.at(p));
        d.MeiosDePagamento()->Add(f);
    }
    d.TotalTroco = Z.Troco;
    // Called once every field and list is filled, and before the text is built from them.
    d.CalculaValoresVirtuais();
    return d.MontaDadosReducaoZ();
}

QString TZIVoECFNaoFiscal::DadosReducaoZ()
{
    TZIVoECFNaoFiscalReducaoZ z = ReducaoDoDia();
    // The day is still open, so it has no emission time.
    z.DataHoraEmissao = QDateTime();
    return PreencheDadosReducaoZ(z);
}

QString TZIVoECFNaoFiscal::DadosUltimaReducaoZ()
{
    // With no Z yet the record is still readied and the answer is an empty text, while
    // DadosReducaoZCRZ throws for a number it does not find.
    if (fsE.Reducoes.isEmpty()) {
        PrepararDadosReducaoZ();
        return QString();
    }
    return PreencheDadosReducaoZ(fsE.Reducoes.last());
}

QString TZIVoECFNaoFiscal::DadosReducaoZCRZ(int CRZ)
{
    for (const TZIVoECFNaoFiscalReducaoZ& z : fsE.Reducoes)
        if (z.CRZ == CRZ)
            return PreencheDadosReducaoZ(z);
    throw EZIVoECFErro(QStringLiteral("A memória fiscal não tem a Redução Z %1").arg(CRZ));
}

QDateTime TZIVoECFNaoFiscal::DataHoraUltimaReducaoZ()
{
    // A null date and time tells the caller that no Z was made.
    return fsE.Reducoes.isEmpty() ? QDateTime() : fsE.Reducoes.last().DataHoraEmissao;
}

// ---- the fiscal memory

QList<QByteArray> TZIVoECFNaoFiscal::LinhasMemoriaFiscal(
    const std::function<bool(const TZIVoECFNaoFiscalReducaoZ&)>& Escolhe, const QString& Periodo, bool Simplificada)
{
    // Builds the report as encoded lines and touches neither the printer nor the state, so the
    // printed and the serial readings share it. Escolhe picks the reductions; if it picks none,
    // the heading and the totals still come out, with a count of 0000.
    QList<QByteArray> l;
    auto linha = [&](const QString& T) { l << Justificado(T); };
    auto traco = [&](const QString& T) { l << Centro(T, Colunas(), u'-'); };
    l << Centro(Simplificada ? QStringLiteral("LEITURA DA MEMORIA FISCAL SIMPLIFICADA")
                             : QStringLiteral("LEITURA DA MEMORIA FISCAL COMPLETA"),
                Colunas());
    linha(QStringLiteral("Periodo:|") + Periodo);
    double vendaBruta = 0;
    int n = 0;
    for (const TZIVoECFNaoFiscalReducaoZ& z : fsE.Reducoes) {
        if (!Escolhe(z))
            continue;
        ++n;
        // Rounded at each addition, so the drift of doubles does not build up over a long period.
        vendaBruta = R2(vendaBruta + z.VendaBruta);
        l << LinhaDe(u'-');
        linha(QStringLiteral("CRZ:|") + ZerosEsquerda(z.CRZ, 4));
        linha(QStringLiteral("Data do Movimento:|") + z.DataMovimento.toString(QStringLiteral("dd/MM/yyyy")));
        linha(QStringLiteral("Emissao:|") + z.DataHoraEmissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        linha(QStringLiteral("COO Inicial:|") + ZerosEsquerda(z.COOInicial, 6));
        linha(QStringLiteral("COO Final:|") + ZerosEsquerda(z.COO, 6));
        linha(QStringLiteral("CRO:|") + ZerosEsquerda(z.CRO, 3));
        linha(QStringLiteral("Totalizador Geral:|") + Valor(z.GrandeTotal));
        linha(QStringLiteral("Venda Bruta:|") + Valor(z.VendaBruta));
        // The simplified report ends a reduction here; its count and gross sale are already in the
        // period's totals.
        if (Simplificada)
            continue;
        // The bound is the number of totals this Z stored. If it closed with 5 and the table now
        // has 7 entries, only the rates at positions 3 and 4 are listed, not those programmed
        // since.
        for (const QString& t : LinhasTotalizadores([&z](int p) { return z.Aliquotas.value(p); }, z.Aliquotas.size()))
            linha(t);
        linha(QStringLiteral("Cancelamentos:|") + Valor(z.Cancelamentos));
        linha(QStringLiteral("Descontos:|") + Valor(z.Descontos));
        linha(QStringLiteral("Acrescimos:|") + Valor(z.Acrescimos));
    }
    traco(QStringLiteral(" Totais do Periodo "));
    linha(QStringLiteral("Reducoes Z:|") + ZerosEsquerda(n, 4));
    linha(QStringLiteral("Venda Bruta:|") + Valor(vendaBruta));
    return l;
}

// Refused only while a document is open; a blocked printer, or one waiting for its X or Z, can
// still print the fiscal memory.
void TZIVoECFNaoFiscal::ImprimeMemoriaFiscal(const QList<QByteArray>& Linhas)
{
    const TZIVoECFEstado e = EstadoInterno();
    if (e == estVenda || e == estPagamento || e == estNaoFiscal || e == estRelatorio)
        throw EZIVoECFErro(QStringLiteral("O Estado da Impressora não é \"LIVRE\""));
    ProntaParaGravar(true);
    ZeraBuffer();
    // The lines are already encoded and laid out, so they take the buffer's place whole; the
    // footer goes after them.
    fsBuffer = Linhas;
    InsereRodape();
    // A document of its own (its COO); the day's state, blocked or not, stays.
    AbreDocumento(fsE.Estado, "MF");
}

namespace {
QString PeriodoDatas(const QDateTime& De, const QDateTime& Ate)
{
    return De.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
           Ate.date().toString(QStringLiteral("dd/MM/yyyy"));
}
QString PeriodoCRZ(int De, int Ate) { return QStringLiteral("CRZ ") + ZerosEsquerda(De, 4) + QStringLiteral(" a ") + ZerosEsquerda(Ate, 4); }
// Decoding is a method of the printer class, so the callers pass it in as a function.
QStringList LinhasDeTexto(const QList<QByteArray>& Linhas, const std::function<QString(const QByteArray&)>& Decodifica)
{
    QStringList r;
    for (const QByteArray& l : Linhas)
        r << Decodifica(l);
    return r;
}
}  // namespace

// Printing form of the reading by date. The lambda may capture the parameters by reference because
// LinhasMemoriaFiscal has finished with it before this method returns.
void TZIVoECFNaoFiscal::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    ImprimeMemoriaFiscal(LinhasMemoriaFiscal(
        [&](const TZIVoECFNaoFiscalReducaoZ& z) {
            // Both ends count and the time of day is dropped. The date compared is that of the
            // movement, so a Z for the 10th emitted on the 11th belongs to the 10th.
            return z.DataMovimento >= DataInicial.date() && z.DataMovimento <= DataFinal.date();
        },
        PeriodoDatas(DataInicial, DataFinal), Simplificada));
}

// The same by CRZ, both ends included; a first number above the last picks nothing.
void TZIVoECFNaoFiscal::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    ImprimeMemoriaFiscal(LinhasMemoriaFiscal(
        [&](const TZIVoECFNaoFiscalReducaoZ& z) { return z.CRZ >= ReducaoInicial && z.CRZ <= ReducaoFinal; },
        PeriodoCRZ(ReducaoInicial, ReducaoFinal), Simplificada));
}

// Gives the report as text in Linhas, replacing what was there. Nothing is printed, no COO is used
// and the printer's state is not tested.
void TZIVoECFNaoFiscal::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                   QStringList& Linhas, bool Simplificada)
{
    Linhas = LinhasDeTexto(LinhasMemoriaFiscal(
                        [&](const TZIVoECFNaoFiscalReducaoZ& z) {
                            return z.DataMovimento >= DataInicial.date() && z.DataMovimento <= DataFinal.date();
                        },
                        PeriodoDatas(DataInicial, DataFinal), Simplificada),
                    [this](const QByteArray& l) { return DecodificarPaginaDeCodigoECF(l); });
}

void TZIVoECFNaoFiscal::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                                   bool Simplificada)
{
    Linhas = LinhasDeTexto(LinhasMemoriaFiscal(
                        [&](const TZIVoECFNaoFiscalReducaoZ& z) { return z.CRZ >= ReducaoInicial && z.CRZ <= ReducaoFinal; },
                        PeriodoCRZ(ReducaoInicial, ReducaoFinal), Simplificada),
                    [this](const QByteArray& l) { return DecodificarPaginaDeCodigoECF(l); });
}

// ---- tables

void TZIVoECFNaoFiscal::CarregaAliquotas()
{
    // The base class's loading goes first; the state's table is then added to fpAliquotas.
    TZIVoECFClass::CarregaAliquotas();
    for (int p = 0; p < fsE.Aliquotas.size(); ++p) {
        auto* a = new TZIVoECFAliquota;
        a->SetIndice(ZerosEsquerda(p + 1, 2));
        a->SetAliquota(fsE.Aliquotas.at(p).Aliquota);
        a->SetTotal(fsE.Aliquotas.at(p).TotalDia);
        // Only ISS is set; other rates keep the type a new object has.
        if (fsE.Aliquotas.at(p).Iss)
            a->SetTipo(u'S');
        fpAliquotas->Add(a);
    }
}

TZIVoECFAliquota* TZIVoECFNaoFiscal::AchaICMSAliquota(QString& AliquotaICMS)
{
    // An empty text gives a null character, which matches no letter below and goes on to the base
    // search as it came.
    const QChar c = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0).toUpper();
    if (c == u'F' || c == u'N' || c == u'I') {
        AliquotaICMS = c == u'F' ? QStringLiteral("01") : c == u'N' ? QStringLiteral("02") : QStringLiteral("03");
        return nullptr;
    }
    // Brings an index to two digits, so that "T4" and "t4" are both searched as "T04".
    if (c == u'T')
        AliquotaICMS = QStringLiteral("T") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

// Adds a rate at the end of the table, whatever Posicao asks. Registra writes the change to the
// detail memory and undoes it if that fails; its exception leaves here before the component's list
// is touched, so the two stay alike.
void TZIVoECFNaoFiscal::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    const bool iss = Tipo.toUpper() == u'S';
    // The type counts as well as the rate: 5% for ICMS and 5% for ISS are two entries. A repeated
    // pair returns with nothing written.
    for (const TZIVoECFNaoFiscalAliquota& a : fsE.Aliquotas)
        if (a.Aliquota == Aliquota && a.Iss == iss)
            return;
    // The detail memory keeps the tables as they are from here on.
    Registra([&] {
        fsE.Aliquotas.append({Aliquota, iss, 0, FloatToStr(Aliquota)});
    }, {});
    // While the component's list is not loaded there is nothing to update; CarregaAliquotas will
    // read the new rate from the state.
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
        // The state's table keeps no such flag, so every form loaded from it allows a linked
        // receipt.
        r->SetPermiteVinculado(true);
    }
}

// A lookup that can write: a description not found is programmed as a new payment form, which goes
// through Registra to the detail memory, and is then searched again.
TZIVoECFFormaPagamento* TZIVoECFNaoFiscal::AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                                           bool IgnorarAcentos)
{
    if (TZIVoECFFormaPagamento* f = TZIVoECFClass::AchaFPGDescricao(Descricao, BuscaExata, IgnorarCase, IgnorarAcentos))
        return f;
    QByteArray d = CodificarPaginaDeCodigoECF(Descricao);
    ProgramaFormaPagamento(d, true, QString());
    // Searched by d, not by Descricao, because programming replaces d with the description fitted
    // to 20 columns.
    return TZIVoECFClass::AchaFPGDescricao(DecodificarPaginaDeCodigoECF(d), BuscaExata, IgnorarCase, IgnorarAcentos);
}

// Descricao is both input and output: a new form returns it as stored. If the name exists already,
// compared without case or outer blanks, it is left as it came and nothing is recorded.
void TZIVoECFNaoFiscal::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    const QString d = DecodificarPaginaDeCodigoECF(Descricao);
    for (const TZIVoECFNaoFiscalFormaPagamento& f : fsE.FormasPagamento)
        if (Trim(f.Descricao).toUpper() == Trim(d).toUpper())
            return;
    const QString descricao = AlinhaEsquerda(d, 20);
    Descricao = CodificarPaginaDeCodigoECF(descricao);
    // Worked out before the append, so the size plus one is the new entry's place: with 3 forms it
    // is "04".
    const QString indice = ZerosEsquerda(fsE.FormasPagamento.size() + 1, 2);
    // The detail memory keeps the tables as they are from here on.
    Registra([&] {
        fsE.FormasPagamento.append({descricao, 0, indice});
    }, {});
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

// Like AchaFPGDescricao, it programs a missing description, here with type "V", and repeats the
// search with the text as stored.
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
    // A blank type counts as "V", the one type that allows a linked receipt in the component's
    // list below.
    const QString tipo = Tipo.isEmpty() ? QStringLiteral("V") : Tipo.toUpper();
    const QString d = DecodificarPaginaDeCodigoECF(Descricao);
    // The same test for repeats as for the payment forms: " sangria" and "SANGRIA" are one entry.
    for (const TZIVoECFNaoFiscalComprovanteNaoFiscal& c : fsE.ComprovantesNaoFiscais)
        if (Trim(c.Descricao).toUpper() == Trim(d).toUpper())
            return;
    const QString descricao = AlinhaEsquerda(d, 20);
    Descricao = CodificarPaginaDeCodigoECF(descricao);
    const QString indice = ZerosEsquerda(fsE.ComprovantesNaoFiscais.size() + 1, 2);
    // The detail memory keeps the tables as they are from here on.
    Registra([&] {
        fsE.ComprovantesNaoFiscais.append({descricao, 0, indice});
    }, {});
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
QString TZIVoECFNaoFiscal::NumCRZ() { return ZerosEsquerda(fsE.ReducoesZ, 4); }
QString TZIVoECFNaoFiscal::NumCOOInicial()
{
    // Falls back to the next COO while the day has no document, as ReducaoDoDia does.
    return ZerosEsquerda(fsE.COOInicial > 0 ? fsE.COOInicial : fsE.NumCupom + 1, 6);
}

// A constant answer, independent of the state: the text is cut by position into day, month,
// four-digit year, hour, minute and second.
QDateTime TZIVoECFNaoFiscal::DataHoraSB()
{
    const QString t = QStringLiteral("19072004080700");
    return QDateTime(QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.mid(0, 2).toInt()),
                     QTime(t.mid(8, 2).toInt(), t.mid(10, 2).toInt(), t.mid(12, 2).toInt()));
}

// The heading lines centred to the paper's width, in the printer's code page, each ended by CR LF;
// without a heading the result is empty.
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
// This and the next two read the fixed positions 0, 1 and 2; value() keeps a shorter table from
// failing.
double TZIVoECFNaoFiscal::TotalSubstituicaoTributaria() { return fsE.Aliquotas.value(0).TotalDia; }
double TZIVoECFNaoFiscal::TotalNaoTributado() { return fsE.Aliquotas.value(1).TotalDia; }
double TZIVoECFNaoFiscal::TotalIsencao() { return fsE.Aliquotas.value(2).TotalDia; }
// The same sum and rounding as Cancelamentos in ReducaoDoDia; change both together, or the paper
// and the stored Z would differ.
double TZIVoECFNaoFiscal::TotalCancelamentos() { return R2(fsE.CuponsCanceladosTotal + fsE.ItensCanceladosTotal); }
double TZIVoECFNaoFiscal::TotalDescontos() { return fsE.Descontos; }
double TZIVoECFNaoFiscal::TotalAcrescimos() { return fsE.Acrescimos; }
double TZIVoECFNaoFiscal::TotalTroco() { return fsE.Troco; }
