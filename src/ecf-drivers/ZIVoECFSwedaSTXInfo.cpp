// The Sweda STX driver's tables (rates, non-taxed totalisers, payment methods,
// management reports, non-fiscal receipt kinds) with their totals and programming, and
// its readers: clock, counters, identification, day totals and the last Z reduction.
// Everything comes from the printer's information registers (RetornaInfoECF).

#include "ZIVoECFSwedaSTX.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ProtocoloSerial.h"

namespace {
// Blank or non-numeric text gives Padrao instead of an exception, so a register that is too short
// reads as 0 in the amounts and counters built on this helper.
qint64 Inteiro(const QByteArray& Texto, qint64 Padrao = 0)
{
    return StrToInt64Def(Trim(QString::fromLatin1(Texto)), Padrao);
}

// A number in cents as an amount; 0 when not a number.
double Centavos(const QByteArray& Texto) { return double(Inteiro(Texto)) / 100.0; }

// Entry k (0-based) of Largura characters.
QByteArray Entrada(const QByteArray& Texto, int k, int Largura) { return Texto.mid(qsizetype(k) * Largura, Largura); }

// Characters De .. Ate (1-based) of a text.
QByteArray Faixa(const QByteArray& Texto, int De, int Ate) { return Texto.mid(De - 1, Ate - De + 1); }

// Strips both ends. Removing leading blanks moves the later characters to the left, so positions
// used after this call count from the first non-blank character.
QByteArray Aparado(const QByteArray& Texto) { return Texto.trimmed(); }
}  // namespace

// ---- tax rates

void TZIVoECFSwedaSTX::CarregaAliquotas()
{
    // Both registers are read before the base class method touches the table, so a read that
    // throws leaves the current rates in place.
    const QByteArray icms = LimpaDados(RetornaInfoECF(QStringLiteral("D4")));
    const QByteArray issqn = LimpaDados(RetornaInfoECF(QStringLiteral("E4")));
    TZIVoECFClass::CarregaAliquotas();
    auto adiciona = [this](const QByteArray& Texto, QChar Tipo) {
        // Entries are four digits in hundredths of a percent: "1800" becomes 18.00. An incomplete
        // entry at the end is dropped by the integer division. Numbering restarts for each tax,
        // giving T01, T02 and then S01, S02.
        for (int k = 0; k < Texto.size() / 4; ++k) {
            TZIVoECFAliquota* a = fpAliquotas->New();
            a->SetSequencia(quint8(k + 1));
            a->SetIndice(QString(Tipo) + Indice2(k + 1));
            a->SetAliquota(Centavos(Entrada(Texto, k, 4)));
            // Only ISSQN rates have their type set; the ICMS ones keep the type a new rate object
            // starts with.
            if (Tipo == u'S')
                a->SetTipo(u'S');
        }
    };
    adiciona(icms, u'T');
    adiciona(issqn, u'S');
}

void TZIVoECFSwedaSTX::LerTotaisAliquota()
{
    if (!fpAliquotas)
        CarregaAliquotas();
    // The joined totals must follow the order of the loaded table, ICMS first and then ISSQN,
    // because they are matched by position alone. Entry k is 13 digits in cents: with k = 2 it
    // starts at offset 26.
    const QByteArray totais =
        LimpaDados(RetornaInfoECF(QStringLiteral("D2"))) + LimpaDados(RetornaInfoECF(QStringLiteral("E2")));
    for (int k = 0; k < fpAliquotas->Count(); ++k)
        fpAliquotas->Objects(k)->SetTotal(Centavos(Entrada(totais, k, 13)));
}

void TZIVoECFSwedaSTX::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    EnviaComando("32|" + QString(Tipo.toUpper()).toLatin1() + FormatFloat(QStringLiteral("00.00"), Aliquota).toLatin1());
}

TZIVoECFAliquota* TZIVoECFSwedaSTX::AchaICMSAliquota(QString& AliquotaICMS)
{
    // Rewrites the caller's string as well, since the argument is a reference. The letter is
    // doubled and the number padded to two digits, so "T1" reaches the base class search as
    // "TT01". Text starting with another letter, or empty, passes unchanged.
    const QChar tipo = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0).toUpper();
    if (tipo == u'T' || tipo == u'S')
        AliquotaICMS = QString(AliquotaICMS.at(0)) + AliquotaICMS.at(0) + AlinhaDireita(AliquotaICMS.mid(1, 2), 2, u'0');
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

// ---- non-taxed totalisers

void TZIVoECFSwedaSTX::CarregaTotalizadoresNaoTributados()
{
    fpTotalizadoresNaoTributados = std::make_unique<TZIVoECFTotalizadoresNaoTributados>();
    const QByteArray h8 = RetornaInfoECF(QStringLiteral("H8"));
    // Counts used when H8 is too short or has something other than a digit at that position: one
    // totaliser for each ICMS group and none for ISSQN.
    const int padrao[6] = {1, 1, 1, 0, 0, 0};
    const char* prefixo[6] = {"F", "I", "N", "FS", "IS", "NS"};
    for (int g = 0; g < 6; ++g) {
        const char c = g < h8.size() ? h8.at(g) : ' ';
        // H8 holds one digit per group, in the order of prefixo. "211000" creates F1, F2, I1 and
        // N1, with no ISSQN entries.
        const int n = c >= '0' && c <= '9' ? c - '0' : padrao[g];
        for (int i = 1; i <= n; ++i) {
            TZIVoECFTotalizadorNaoTributado* t = fpTotalizadoresNaoTributados->New();
            t->SetIndice(QString::fromLatin1(prefixo[g]) + QString::number(i));
            if (g >= 3)
                t->SetTipo(u'S');
        }
    }
}

void TZIVoECFSwedaSTX::LerTotaisTotalizadoresNaoTributados()
{
    if (!fpTotalizadoresNaoTributados)
        CarregaTotalizadoresNaoTributados();
    const QByteArray d1 = Aparado(RetornaInfoECF(QStringLiteral("D1")));
    const QByteArray e1 = Aparado(RetornaInfoECF(QStringLiteral("E1")));
    // The registers store the groups as F, N, I, unlike the F, I, N order in which the table is
    // loaded. The totals are therefore matched by index name and not by position in the table.
    static const char* const icms[] = {"F1", "F2", "F3", "N1", "N2", "N3", "I1", "I2", "I3"};
    static const char* const issqn[] = {"FS1", "FS2", "FS3", "NS1", "NS2", "NS3", "IS1", "IS2", "IS3"};
    for (int k = 0; k < 9; ++k) {
        // The first 39 characters are the surcharge, discount and cancellation totals, 13 digits
        // each, so the first totaliser starts at position 40. N1, with k = 3, starts at 79.
        const int pos = 40 + 13 * k;
        // An index the printer does not have was never loaded, so the search finds nothing and its
        // slot is skipped.
        if (auto* t = AchaTotalizadorNaoTributadoIndice(QString::fromLatin1(icms[k])))
            t->SetTotal(Centavos(d1.mid(pos - 1, 13)));
        if (auto* t = AchaTotalizadorNaoTributadoIndice(QString::fromLatin1(issqn[k])))
            t->SetTotal(Centavos(e1.mid(pos - 1, 13)));
    }
}

// ---- payment methods

void TZIVoECFSwedaSTX::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    const QByteArray b4 = LimpaDados(RetornaInfoECF(QStringLiteral("B4")));
    const QByteArray b2 = RetornaInfoECF(QStringLiteral("B2"));
    // B4 has 21 characters per description, while B2 has a single flag character per method in the
    // same order. A method beyond the end of B2 is taken as not allowing a linked receipt; '2' is
    // also the value ProgramaFormaPagamento sends to allow one.
    for (int k = 0; k < b4.size() / 21; ++k) {
        TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
        f->SetIndice(Indice2(k + 1));
        f->SetDescricao(DecodificarPaginaDeCodigoECF(Entrada(b4, k, 21)));
        f->SetPermiteVinculado(k < b2.size() && b2.at(k) == '2');
    }
}

void TZIVoECFSwedaSTX::LerTotaisFormaPagamento()
{
    if (!fpFormasPagamento)
        CarregaFormasPagamento();
    const QByteArray b8 = LimpaDados(RetornaInfoECF(QStringLiteral("B8")));
    // B8 is matched to the methods by position, 13 digits each, so the list must keep the order of
    // B4.
    for (int k = 0; k < fpFormasPagamento->Count(); ++k)
        fpFormasPagamento->Objects(k)->SetTotal(Centavos(Entrada(b8, k, 13)));
}

void TZIVoECFSwedaSTX::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    EnviaComando("36|" + QByteArray(PermiteVinculado ? "2" : "0") + '|' + Descricao);
}

// ---- management reports

void TZIVoECFSwedaSTX::CarregaRelatoriosGerenciais()
{
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    const QByteArray f1 = LimpaDados(RetornaInfoECF(QStringLiteral("F1")));
    const QByteArray f2 = LimpaDados(RetornaInfoECF(QStringLiteral("F2")));
    // F1 has 26 characters per report, of which the first 25 are the description; F2 has the
    // matching four-digit counters. A missing counter reads as 0.
    for (int k = 0; k < f1.size() / 26; ++k) {
        auto* rg = new TZIVoECFRelatorioGerencial;
        rg->SetIndice(Indice2(k + 1));
        rg->SetDescricao(DecodificarPaginaDeCodigoECF(Entrada(f1, k, 26).left(25)));
        rg->SetContador(int(Inteiro(Entrada(f2, k, 4))));
        fpRelatoriosGerenciais->Add(rg);
    }
}

// The counters are loaded together with the descriptions, so refreshing them means reading the
// whole table again.
void TZIVoECFSwedaSTX::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TZIVoECFSwedaSTX::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    EnviaComando("42|" + Descricao);
}

// ---- non-fiscal receipt kinds

void TZIVoECFSwedaSTX::CarregaComprovantesNaoFiscais()
{
    const QByteArray c4 = LimpaDados(RetornaInfoECF(QStringLiteral("C4")));
    const int n = int(c4.size() / 20);
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    for (int k = 0; k < n; ++k) {
        auto* cnf = new TZIVoECFComprovanteNaoFiscal;
        cnf->SetIndice(Indice2(k + 1));
        // The first character of the 20 is not part of the description and is skipped, leaving up
        // to 19. RegistraItemNaoFiscal sends this description to the printer, so an extra
        // character here would go into that command.
        cnf->SetDescricao(DecodificarPaginaDeCodigoECF(Entrada(c4, k, 20).mid(1)));
        fpComprovantesNaoFiscais->Add(cnf);
    }
}

void TZIVoECFSwedaSTX::LerTotaisComprovanteNaoFiscal()
{
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    // Both registers are cut by the position of the kind in the table: 13 digits of total in C2
    // and four of counter in C8. The third kind uses offsets 26 and 8.
    const QByteArray c2 = RetornaInfoECF(QStringLiteral("C2"));
    const QByteArray c8 = RetornaInfoECF(QStringLiteral("C8"));
    for (int k = 0; k < fpComprovantesNaoFiscais->Count(); ++k) {
        TZIVoECFComprovanteNaoFiscal* c = fpComprovantesNaoFiscais->Objects(k);
        c->SetTotal(Centavos(Entrada(c2, k, 13)));
        c->SetContador(int(Inteiro(Entrada(c8, k, 4))));
    }
}

void TZIVoECFSwedaSTX::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    EnviaComando("37|" + Tipo.toLatin1() + Descricao);
}

// Character 13 of H2 must be exactly "S"; a shorter register gives false.
bool TZIVoECFSwedaSTX::ParamDescontoISSQN() { return Registro(QStringLiteral("H2"), 13, 1) == "S"; }

// ---- register helpers

QByteArray TZIVoECFSwedaSTX::Registro(const QString& Nome, int De, int Tamanho)
{
    return RetornaInfoECF(Nome).mid(De - 1, Tamanho);
}

// Trims after cutting, so blanks inside the register do not disturb the positions.
QString TZIVoECFSwedaSTX::TextoRegistro(const QString& Nome, int De, int Tamanho)
{
    return Trim(DecodificarPaginaDeCodigoECF(Registro(Nome, De, Tamanho)));
}

// Trims before cutting, unlike TextoRegistro, so De counts from the first non-blank character.
// Changing that order would move the fields of registers that start with blanks.
double TZIVoECFSwedaSTX::ValorRegistro(const QString& Nome, int De, int Tamanho)
{
    return Centavos(Aparado(RetornaInfoECF(Nome)).mid(De - 1, Tamanho));
}

// Dia is the 1-based position of the day in a dd/mm/yyyy hh:mm:ss text. The separators in the
// register are skipped and written again, so they may be other characters. With Dia = 10 the day
// is at 10, the month at 13, the year at 16 and the hour at 21.
QDateTime TZIVoECFSwedaSTX::DataHoraRegistro(const QString& Nome, int Dia, bool ComHora)
{
    const QByteArray r = Aparado(RetornaInfoECF(Nome));
    auto parte = [&](int Desloca, int Tamanho) { return QString::fromLatin1(r.mid(Dia - 1 + Desloca, Tamanho)); };
    QString texto = parte(0, 2) + u'/' + parte(3, 2) + u'/' + parte(6, 4);
    if (ComHora)
        texto += u' ' + parte(11, 2) + u':' + parte(14, 2) + u':' + parte(17, 2);
    return StrToDateTime(texto);
}

// ---- readers

QDateTime TZIVoECFSwedaSTX::DataHora() { return DataHoraRegistro(QStringLiteral("I8"), 1, true); }

bool TZIVoECFSwedaSTX::HorarioVerao()
{
    // The flag directly follows the 19 characters of date and time in I8; when it is absent the
    // result is false.
    return Aparado(RetornaInfoECF(QStringLiteral("I8"))).mid(19, 1).toUpper() == "V";
}

// The counters lie side by side in A4: two of four digits, five of six digits from position 9 to
// 38, then four of four digits up to 54. Changing one width would shift the positions that follow.
// They are returned as text, which keeps leading zeros.
QString TZIVoECFSwedaSTX::NumCRO() { return TextoRegistro(QStringLiteral("A4"), 1, 4); }
QString TZIVoECFSwedaSTX::NumCRZ() { return TextoRegistro(QStringLiteral("A4"), 5, 4); }
QString TZIVoECFSwedaSTX::NumGNF() { return TextoRegistro(QStringLiteral("A4"), 9, 6); }
QString TZIVoECFSwedaSTX::NumGRG() { return TextoRegistro(QStringLiteral("A4"), 15, 6); }
QString TZIVoECFSwedaSTX::NumCCF() { return TextoRegistro(QStringLiteral("A4"), 21, 6); }
QString TZIVoECFSwedaSTX::NumCFD() { return TextoRegistro(QStringLiteral("A4"), 27, 6); }
QString TZIVoECFSwedaSTX::NumCupom() { return TextoRegistro(QStringLiteral("A4"), 33, 6); }
QString TZIVoECFSwedaSTX::NumCDC() { return TextoRegistro(QStringLiteral("A4"), 39, 4); }
QString TZIVoECFSwedaSTX::NumNCN() { return TextoRegistro(QStringLiteral("A4"), 43, 4); }
QString TZIVoECFSwedaSTX::NumGNFC() { return TextoRegistro(QStringLiteral("A4"), 47, 4); }
QString TZIVoECFSwedaSTX::NumCFC() { return TextoRegistro(QStringLiteral("A4"), 51, 4); }
QString TZIVoECFSwedaSTX::NumLoja() { return TextoRegistro(QStringLiteral("H2"), 1, 5); }
QString TZIVoECFSwedaSTX::NumECF() { return TextoRegistro(QStringLiteral("H2"), 6, 4); }

QString TZIVoECFSwedaSTX::SubModeloECF()
{
    // Read once and kept in fsSubModelo. An empty answer is not remembered as such, so the next
    // call asks the printer again.
    if (fsSubModelo.isEmpty())
        fsSubModelo = TextoRegistro(QStringLiteral("I1"), 22, 21);
    return fsSubModelo;
}

QString TZIVoECFSwedaSTX::NumSerie() { return TextoRegistro(QStringLiteral("I1"), 51, 22); }
QString TZIVoECFSwedaSTX::NumVersao() { return TextoRegistro(QStringLiteral("I1"), 73, 9); }
// Without an MFD the register is not read and the result is empty. The serial starts at position 3
// because the first two characters of I32 are the user number that UsuarioAtual returns.
QString TZIVoECFSwedaSTX::NumSerieMFD() { return fpMFD ? TextoRegistro(QStringLiteral("I32"), 3, 21) : QString(); }

QString TZIVoECFSwedaSTX::UsuarioAtual()
{
    return DecodificarPaginaDeCodigoECF(LimpaDados(RetornaInfoECF(QStringLiteral("I32"))).left(2));
}

QString TZIVoECFSwedaSTX::CNPJ()
{
    return DecodificarPaginaDeCodigoECF(LimpaDados(RetornaInfoECF(QStringLiteral("G64"))).mid(2, 21));
}

QString TZIVoECFSwedaSTX::IE()
{
    return DecodificarPaginaDeCodigoECF(LimpaDados(RetornaInfoECF(QStringLiteral("G64"))).mid(20, 21));
}

QString TZIVoECFSwedaSTX::IM()
{
    return DecodificarPaginaDeCodigoECF(LimpaDados(RetornaInfoECF(QStringLiteral("G64"))).mid(41, 21));
}

QByteArray TZIVoECFSwedaSTX::Cliche() { return LimpaDados(RetornaInfoECF(QStringLiteral("H4"))); }
QString TZIVoECFSwedaSTX::PAF() { return DecodificarPaginaDeCodigoECF(LimpaDados(RetornaInfoECF(QStringLiteral("N2")))); }

QDateTime TZIVoECFSwedaSTX::DataHoraSB() { return DataHoraRegistro(QStringLiteral("J1"), 10, true); }
// A2 holds two dates: the time stamp of the last reduction at position 1 and the movement date at
// 22, which is read without a time.
QDateTime TZIVoECFSwedaSTX::DataMovimento() { return DataHoraRegistro(QStringLiteral("A2"), 22, false); }
QDateTime TZIVoECFSwedaSTX::DataHoraUltimaReducaoZ() { return DataHoraRegistro(QStringLiteral("A2"), 1, true); }

double TZIVoECFSwedaSTX::GrandeTotal() { return ValorRegistro(QStringLiteral("A1"), 1, 18); }
double TZIVoECFSwedaSTX::VendaBruta() { return ValorRegistro(QStringLiteral("A1"), 33, 14); }
// Subtotal and TotalPago cut L1 without trimming it first, so their positions 26 and 52 include
// any leading blanks. ValorRegistro would count differently.
double TZIVoECFSwedaSTX::Subtotal() { return Centavos(Registro(QStringLiteral("L1"), 26, 13)); }
double TZIVoECFSwedaSTX::TotalPago() { return Centavos(Registro(QStringLiteral("L1"), 52, 13)); }
int TZIVoECFSwedaSTX::NumUltItem() { return int(Inteiro(Aparado(RetornaInfoECF(QStringLiteral("L2"))).left(4))); }
double TZIVoECFSwedaSTX::TotalTroco() { return ValorRegistro(QStringLiteral("B1"), 1, 14); }
// D1, E1 and C1 start with the same three fields of 13 digits: surcharges at 1, discounts at 14
// and cancellations at 27. They cover ICMS, ISSQN and non-fiscal operations in turn.
double TZIVoECFSwedaSTX::TotalAcrescimos() { return ValorRegistro(QStringLiteral("D1"), 1, 13); }
double TZIVoECFSwedaSTX::TotalDescontos() { return ValorRegistro(QStringLiteral("D1"), 14, 13); }
double TZIVoECFSwedaSTX::TotalCancelamentos() { return ValorRegistro(QStringLiteral("D1"), 27, 13); }
double TZIVoECFSwedaSTX::TotalAcrescimosISSQN() { return ValorRegistro(QStringLiteral("E1"), 1, 13); }
double TZIVoECFSwedaSTX::TotalDescontosISSQN() { return ValorRegistro(QStringLiteral("E1"), 14, 13); }
double TZIVoECFSwedaSTX::TotalCancelamentosISSQN() { return ValorRegistro(QStringLiteral("E1"), 27, 13); }
double TZIVoECFSwedaSTX::TotalAcrescimosOPNF() { return ValorRegistro(QStringLiteral("C1"), 1, 13); }
double TZIVoECFSwedaSTX::TotalDescontosOPNF() { return ValorRegistro(QStringLiteral("C1"), 14, 13); }
double TZIVoECFSwedaSTX::TotalCancelamentosOPNF() { return ValorRegistro(QStringLiteral("C1"), 27, 13); }

double TZIVoECFSwedaSTX::TotalSubstituicaoTributaria()
{
    // The totals are read again before summing, since the table keeps the values of the last
    // reading. The five methods that follow do the same, so calling the six in a row repeats the
    // D1 and E1 readings six times.
    LerTotaisTotalizadoresNaoTributados();
    return SomaTotalizadorNaoTributadoIndice(QStringLiteral("F"));
}

double TZIVoECFSwedaSTX::TotalIsencao()
{
    LerTotaisTotalizadoresNaoTributados();
    return SomaTotalizadorNaoTributadoIndice(QStringLiteral("I"));
}

double TZIVoECFSwedaSTX::TotalNaoTributado()
{
    LerTotaisTotalizadoresNaoTributados();
    return SomaTotalizadorNaoTributadoIndice(QStringLiteral("N"));
}

double TZIVoECFSwedaSTX::TotalSubstituicaoTributariaISSQN()
{
    LerTotaisTotalizadoresNaoTributados();
    return SomaTotalizadorNaoTributadoIndice(QStringLiteral("FS"));
}

double TZIVoECFSwedaSTX::TotalIsencaoISSQN()
{
    LerTotaisTotalizadoresNaoTributados();
    return SomaTotalizadorNaoTributadoIndice(QStringLiteral("IS"));
}

double TZIVoECFSwedaSTX::TotalNaoTributadoISSQN()
{
    LerTotaisTotalizadoresNaoTributados();
    return SomaTotalizadorNaoTributadoIndice(QStringLiteral("NS"));
}

QString TZIVoECFSwedaSTX::NumCOOInicial()
{
    // The first 16 characters of the answer are dropped before positions are counted, as in
    // DadosUltimaReducaoZ, and 210 to 215 is the same field read there.
    return QString::fromLatin1(Faixa(LimpaDados(EnviaComando("65|0000")).mid(16), 210, 215));
}

QString TZIVoECFSwedaSTX::NumReducoesZRestantes()
{
    // Subtracts the reductions already made from 3693 and pads to four digits: a counter of 0120
    // gives "3573". A counter that is not a number counts as 0.
    return QString::asprintf("%4.4d", 3693 - StrToIntDef(NumCRZ(), 0));
}

// ---- the last Z reduction

double TZIVoECFSwedaSTX::ValorDoTotalizador(const QString& Chave) const
{
    // Works on the text DadosUltimaReducaoZ stored, so that must be filled first. The name is
    // padded with blanks to five characters and followed by 18 digits in cents. The padding stops
    // a short name from matching the start of a longer one. A totaliser that is not found gives 0.
    const qsizetype p = fsTextoReducaoZ.indexOf(AlinhaEsquerda(Chave, 5).toLatin1());
    if (p < 0)
        return 0;
    return Centavos(fsTextoReducaoZ.mid(p + 5, 18));
}

QString TZIVoECFSwedaSTX::DadosUltimaReducaoZ()
{
    // Must run before the reference below is taken, because the fields are written straight into
    // the object DadosReducaoZClass returns.
    PrepararDadosReducaoZ();
    TZIVoECFDadosRZ& z = *DadosReducaoZClass();
    // The rate loop below needs the table to exist. The totals read here do not reach the result,
    // as they are replaced by those of the reduction.
    if (!fpAliquotas)
        LerTotaisAliquota();

    // Kept in a member and not a local because ValorDoTotalizador searches it. The fixed positions
    // below are 1-based and inclusive, counted after the 16 characters removed here: 168 to 171 is
    // four digits.
    fsTextoReducaoZ = LimpaDados(EnviaComando("65|9999")).mid(16);
    const QByteArray& t = fsTextoReducaoZ;
    auto texto = [&](int De, int Ate) { return QString::fromLatin1(Faixa(t, De, Ate)); };
    auto inteiro = [&](int De, int Ate) { return int(Inteiro(Faixa(t, De, Ate))); };

    z.NumeroDeSerie = Trim(texto(51, 72));
    z.NumeroDoECF = Trim(texto(73, 75));
    z.NumeroDeSerieMFD = Trim(texto(76, 96));
    z.CRZ = inteiro(168, 171);
    QDateTime emissao;
    // The date and time are ten and eight characters with one skipped between them. If they do not
    // form a valid moment, the emission falls back to DataZero at midnight.
    if (!TryStrToDateTime(texto(172, 181) + u' ' + texto(183, 190), emissao))
        emissao = QDateTime(DataZero, QTime(0, 0));
    z.DataHoraEmissao = emissao;
    z.COO = inteiro(193, 198);
    QDate movimento;
    // An invalid movement date is not stored, so the field keeps the value it had.
    if (TryStrToDate(texto(199, 208), movimento))
        z.SetDataDoMovimento(movimento);
    z.NumeroCOOInicial = texto(210, 215);
    z.CRO = inteiro(216, 219);
    z.VendaLiquida = Centavos(Faixa(t, 272, 289));
    z.TotalOperacaoNaoFiscal = Centavos(Faixa(t, 344, 361));

    for (int k = 0; k < fpAliquotas->Count(); ++k) {
        const TZIVoECFAliquota* origem = fpAliquotas->Objects(k);
        // Works on a copy, so the driver's own rates keep their current totals while the copy
        // receives the total of the reduction.
        auto* a = new TZIVoECFAliquota;
        a->Assign(*origem);
        // The name is the type letter and the rate in hundredths with four digits: T at 18.00 is
        // "T1800". Rounding matters because 4.35 * 100 falls just below 435 in floating point, and
        // truncating it would look for "T0434".
        a->SetTotal(ValorDoTotalizador(QString(origem->Tipo()) + ZerosEsquerda(qRound64(origem->Aliquota() * 100), 4)));
        z.AdicionaAliquota(a);
    }
    // Adds totalisers 1 to 3 of a group, with absent ones counting as 0, and rounds the sum to
    // cents to remove floating point residue. For "FS" it looks up FS1, FS2 and FS3.
    auto soma = [this](const char* Prefixo) {
        double total = 0;
        for (int i = 1; i <= 3; ++i)
            total += ValorDoTotalizador(QString::fromLatin1(Prefixo) + QString::number(i));
        return ArredondaDecimais(total, 2, raMeioAcima);
    };
    z.ValorGrandeTotal = ValorDoTotalizador(QStringLiteral("GT"));
    z.ValorVendaBruta = ValorDoTotalizador(QStringLiteral("VB"));
    z.DescontoICMS = ValorDoTotalizador(QStringLiteral("DT"));
    z.DescontoISSQN = ValorDoTotalizador(QStringLiteral("DS"));
    z.AcrescimoICMS = ValorDoTotalizador(QStringLiteral("AT"));
    z.AcrescimoISSQN = ValorDoTotalizador(QStringLiteral("AS"));
    z.CancelamentoICMS = ValorDoTotalizador(QStringLiteral("CT"));
    z.CancelamentoISSQN = ValorDoTotalizador(QStringLiteral("CS"));
    z.SubstituicaoTributariaICMS = soma("F");
    z.NaoTributadoICMS = soma("N");
    z.IsentoICMS = soma("I");
    z.SubstituicaoTributariaISSQN = soma("FS");
    z.NaoTributadoISSQN = soma("NS");
    z.IsentoISSQN = soma("IS");
    // Runs after the fields above are filled, and before the text is built from the same object. A
    // field set later than this would miss both the calculation and the returned text.
    z.CalculaValoresVirtuais();
    return z.MontaDadosReducaoZ();
}
