// The Quattro driver's tables (rates, payment methods, non-fiscal receipt kinds), CNPJ and
// IE, the fiscal coupon, the other documents, readings, the serial readings and cheques.

#include "ZIVoECFQuattro.h"

#include "CamposECF.h"
#include "Caminhos.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The printer's short date: 5 March 2024 becomes 050324. The fiscal memory commands place two of
// these back to back.
QByteArray Data6(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyy"), Data).toLatin1(); }

QByteArray Digitos(qint64 Valor, int Largura) { return CampoNumerico(QString::number(Valor), Largura); }
}  // namespace

// The sign is dropped here, so a caller must show discount or surcharge by its choice of command.
// A value of -12.34 comes out as the digits 1234, fitted to Largura.
QByteArray TZIVoECFQuattro::EmCentavos(double Valor, int Largura)
{
    return Digitos(qint64(ArredondaDecimais(std::abs(Valor) * 100, 0, raMeioPar)), Largura);
}

QByteArray TZIVoECFQuattro::Texto(const QString& Valor, int Largura)
{
    return CampoTexto(CodificarPaginaDeCodigoECF(Valor), Largura);
}

// The print-wait flag has to be set before the command goes out, since EnviaComando is the call
// that does the waiting.
void TZIVoECFQuattro::Imprime(const QByteArray& Cmd, int lTimeOut)
{
    SetAguardaImpressao(true);
    EnviaComando(Cmd, lTimeOut);
}

// Each pair in Faixas gives the first and last position, counted from 1 and both included, so {49,
// 112} takes 64 characters. Faixas needs an entry for each command.
QByteArray TZIVoECFQuattro::Junta(const QList<QByteArray>& Cmds, const QList<QPair<int, int>>& Faixas,
                                  const QByteArray& Prefixo, bool* Completo)
{
    QByteArray texto;
    bool todos = true;
    for (qsizetype i = 0; i < Cmds.size(); ++i) {
        const QByteArray r = EnviaComando(Cmds.at(i));
        // The first reply with another prefix ends the loop. The text gathered so far is still
        // returned, and a caller that cannot use a partial table has to pass Completo and test it.
        if (!r.startsWith(Prefixo)) {
            todos = false;
            break;
        }
        texto += Campo(r, Faixas.at(i).first, Faixas.at(i).second - Faixas.at(i).first + 1);
    }
    if (Completo)
        *Completo = todos;
    return texto;
}

// ---- tax rates

void TZIVoECFQuattro::CarregaAliquotas()
{
    // The three ranges give 64 + 112 + 64 = 240 characters, which is 15 records of 16. They are
    // read before the base method runs, so an exception while reading leaves the current table
    // alone.
    const QByteArray texto = Junta({"293", "294", "295"}, {{49, 112}, {8, 119}, {8, 71}}, ".+T");
    TZIVoECFClass::CarregaAliquotas();
    for (int i = 1; i <= 15; ++i) {
        // Record 1 starts at position 1, record 2 at 17 and record 15 at 225.
        const QByteArray reg = Campo(texto, 16 * i - 15, 16);
        bool ok = false;
        const int n = Campo(reg, 2, 2).toInt(&ok);
        // A slot counts as programmed when it has a positive number and starts with T or S.
        // Anything else, including the empty text left by a partial read, is skipped.
        if (!ok || n <= 0 || (!reg.startsWith('T') && !reg.startsWith('S')))
            continue;
        TZIVoECFAliquota* aliq = fpAliquotas->New();
        aliq->SetIndice(QString::fromLatin1(Campo(reg, 1, 3)));
        // The rate is stored in hundredths of a percent: "1800" gives 18.0, and text that is not a
        // number gives 0.
        aliq->SetAliquota(StrToIntDef(QString::fromLatin1(Campo(reg, 9, 4)), 0) / 100.0);
        aliq->SetTipo(reg.startsWith('S') ? u'S' : u'T');
    }
}

void TZIVoECFQuattro::LerTotaisAliquota()
{
    if (!fpAliquotas)
        CarregaAliquotas();
    // The 15 characters from the first reply and three times 115 from the others make 360, or 24
    // blocks of 15.
    QByteArray texto = Campo(Contadores("272"), 95, 15);
    for (const char* c : {"273", "274", "275"})
        texto += Campo(Contadores(c), 8, 115);
    int k = 0;
    for (TZIVoECFAliquota* aliq : *fpAliquotas)
        aliq->SetTotal(Centavos(Campo(texto, 15 * k++ + 1, 15), 4, 12));
}

// Rewrites the caller's string into the form the sale command carries, then lets the base class
// look it up. "T1" becomes "TT01" and "S2" becomes "TS02".
TZIVoECFAliquota* TZIVoECFQuattro::AchaICMSAliquota(QString& AliquotaICMS)
{
    // A doubled letter loses one first, so "TT01" passes through "T01" and ends as "TT01" again,
    // while "SS02" ends as "TS02".
    if (AliquotaICMS.startsWith(QLatin1String("TT")) || AliquotaICMS.startsWith(QLatin1String("SS")))
        AliquotaICMS.remove(0, 1);
    const QChar c0 = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0);
    // These three kinds have no entry in the rate table. The letter is padded with two spaces, and
    // the null result is normal here, not a failed search.
    if (c0 == u'F' || c0 == u'I' || c0 == u'N') {
        AliquotaICMS = QString(c0) + QStringLiteral("  ");
        return nullptr;
    }
    if (c0 == u'T' || c0 == u'S')
        AliquotaICMS = (c0 == u'T' ? QStringLiteral("TT") : QStringLiteral("TS")) +
                       ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TZIVoECFQuattro::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    // Any type other than S, in either case, is programmed as T.
    const QChar tipo = Tipo.toUpper() == u'S' ? u'S' : u'T';
    // The table is read again so that the search for a free slot sees what the printer holds now.
    CarregaAliquotas();
    bool ok = false;
    int n = Trim(Posicao).toInt(&ok);
    // A position from 1 to 15 is used as given, even when that slot is taken. Blank, non-numeric
    // or out-of-range text starts the search for the first free one.
    if (!ok || n < 1 || n > 15) {
        n = 1;
        // T and S rates share one numbering, so a slot is free when neither letter is found with
        // that number. If T01 and S02 exist, the search stops at 3.
        while (n <= 15 && (AchaICMSIndice(QStringLiteral("T") + ZerosEsquerda(n, 2)) ||
                           AchaICMSIndice(QStringLiteral("S") + ZerosEsquerda(n, 2))))
            ++n;
        if (n > 15)
            throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Aliquotas"));
    }
    // The rate travels as four digits in hundredths: 18.0 is sent as 1800. The local entry is
    // added after this, so a refused command leaves the list without it.
    EnviaComando("33" + QByteArray(1, char(tipo.unicode())) + Digitos(n, 2) +
                 Digitos(qint64(ArredondaDecimais(Aliquota * 100, 0, raMeioPar)), 4));
    TZIVoECFAliquota* aliq = fpAliquotas->New();
    aliq->SetIndice(QString(tipo) + ZerosEsquerda(n, 2));
    aliq->SetAliquota(Aliquota);
    aliq->SetTipo(tipo);
}

// ---- payment methods and non-fiscal receipt kinds

void TZIVoECFQuattro::CarregaFormasPagamento()
{
    // Reply 295 is shared with the tax rates: they end at position 71 and the payment methods
    // begin at 72. The ranges give 45 + 105 = 150 characters, ten descriptions of 15.
    const QByteArray texto = Junta({"295", "296"}, {{72, 116}, {8, 112}}, ".+T");
    TZIVoECFClass::CarregaFormasPagamento();
    for (int i = 1; i <= 10; ++i) {
        const QString descricao = TrimRight(DecodificarPaginaDeCodigoECF(Campo(texto, 15 * i - 14, 15)));
        if (descricao.isEmpty())
            continue;
        TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
        // The index is the slot number, not the count of entries found. With slot 3 blank, the
        // next method still gets "04".
        fpg->SetIndice(ZerosEsquerda(i, 2));
        fpg->SetDescricao(descricao);
        // A leading $ is how the printer's table records that a method allows a linked receipt;
        // ProgramaFormaPagamento writes that mark.
        fpg->SetPermiteVinculado(descricao.startsWith(u'$'));
    }
}

void TZIVoECFQuattro::LerTotaisFormaPagamento()
{
    if (!fpFormasPagamento)
        CarregaFormasPagamento();
    const QByteArray texto = Campo(Contadores("275"), 8, 119) + Campo(Contadores("276"), 8, 48);
    int k = 0;
    for (TZIVoECFFormaPagamento* fpg : *fpFormasPagamento)
        fpg->SetTotal(Centavos(Campo(texto, 16 * k++ + 1, 16), 5, 12));
}

void TZIVoECFQuattro::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString&)
{
    // The $ mark takes one of the 15 characters of the field, leaving 14 for the description.
    const QByteArray descricao = (PermiteVinculado ? QByteArray("$") : QByteArray()) + Descricao;
    EnviaComando("37" + CampoTexto(descricao, 15));
    // The command names no slot, so the table is read back to learn which index the method
    // received.
    CarregaFormasPagamento();
}

void TZIVoECFQuattro::CarregaComprovantesNaoFiscais()
{
    bool completo = false;
    const QByteArray texto = Junta({"297", "298", "299"}, {{8, 127}, {8, 127}, {8, 67}}, ".+T", &completo);
    // An incomplete read leaves the list as it was, which can mean still null. Callers have to
    // test it after loading.
    if (!completo)
        return;
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    for (int i = 1; i <= 20; ++i) {
        const QString descricao = Trim(DecodificarPaginaDeCodigoECF(Campo(texto, 15 * i - 14, 15)));
        // A slot filled with 15 dashes counts as unused, just like a blank one.
        if (descricao.isEmpty() || descricao == QString(15, u'-'))
            continue;
        auto* cnf = new TZIVoECFComprovanteNaoFiscal;
        // Receipt kinds are numbered from 11: the first slot is "11" and the twentieth is "30".
        cnf->SetIndice(ZerosEsquerda(i + 10, 2));
        cnf->SetDescricao(descricao);
        fpComprovantesNaoFiscais->Add(cnf);
    }
}

void TZIVoECFQuattro::LerTotaisComprovanteNaoFiscal()
{
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    // This second test is needed because the load above returns without creating the list when a
    // reply is refused.
    if (!fpComprovantesNaoFiscais)
        return;
    const QByteArray texto = Campo(Contadores("276"), 56, 64) + Campo(Contadores("277"), 8, 112) +
                             Campo(Contadores("278"), 8, 112) + Campo(Contadores("279"), 8, 60);
    int k = 0;
    for (TZIVoECFComprovanteNaoFiscal* cnf : *fpComprovantesNaoFiscais) {
        // Each 16-character record holds a four-digit counter followed by 12 digits of total in
        // centavos.
        const QByteArray reg = Campo(texto, 16 * k++ + 1, 16);
        cnf->SetContador(StrToIntDef(QString::fromLatin1(Campo(reg, 1, 4)), 0));
        cnf->SetTotal(Centavos(reg, 5, 12));
    }
}

void TZIVoECFQuattro::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString&)
{
    QString tipo = Trim(Tipo);
    if (tipo.isEmpty())
        tipo = QStringLiteral("+");
    if (tipo != QLatin1String("&") && tipo != QLatin1String("+") && tipo != QLatin1String("-"))
        throw EZIVoECFErro(QStringLiteral("Os Tipos válidos para Quattro são:\r\n&  Criaçao de um novo Grupo "
                                          "(Titulo)\r\n+  Entrada de Recursos\r\n-  Saida de Recursos"));
    // The type sign is the first of the 15 characters in the field, so the description shares the
    // space with it.
    EnviaComando("38N" + CampoTexto(tipo.toLatin1() + Descricao, 15));
    CarregaComprovantesNaoFiscais();
}

// ---- CNPJ and IE

QString TZIVoECFQuattro::Registro29(int Pos1, int Pos2, int Tamanho)
{
    QByteArray ultimo;
    // A record made up of dashes marks the first unused one. The record before it is therefore the
    // latest written, and that is the one returned.
    const QByteArray tracos(Tamanho, '-');
    // Registers A to E carry two records each. If A is full and B begins with dashes, the second
    // record of A is returned; with no dashes found, the last record read is.
    for (char letra = 'A'; letra <= 'E'; ++letra) {
        const QByteArray r = EnviaComando(QByteArray("29") + letra);
        if (!r.startsWith(".+T"))
            continue;
        for (int pos : {Pos1, Pos2}) {
            const QByteArray reg = Campo(r, pos, Tamanho);
            if (reg == tracos)
                return Trim(DecodificarPaginaDeCodigoECF(ultimo));
            ultimo = reg;
        }
    }
    return Trim(DecodificarPaginaDeCodigoECF(ultimo));
}

// Within a reply the second record lies 53 positions after the first: 8 and 61 for the CNPJ, 30
// and 83 for the IE.
QString TZIVoECFQuattro::CNPJ() { return Registro29(8, 61, 22); }
QString TZIVoECFQuattro::IE() { return Registro29(30, 83, 21); }

// ---- coupon

void TZIVoECFQuattro::AbreCupom()
{
    ReiniciaAvisoPoucoPapel();
    fsFechando = false;
    QByteArray documento;
    TZIVoECFConsumidor* consumidor = Consumidor();
    if (consumidor && !consumidor->Documento().isEmpty())
        documento = Texto(consumidor->Documento(), 20);
    Imprime("17" + documento, 10);
    // The header carries the document and nothing else, so the consumer is marked as sent only
    // when there is no name or address left over. A non-empty documento also guarantees that the
    // pointer is not null.
    if (!documento.isEmpty() && Trim(consumidor->Nome()).isEmpty() && Trim(consumidor->Endereco()).isEmpty())
        consumidor->SetEnviado(true);
}

void TZIVoECFQuattro::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                                double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                                const QString& Unidade, const QString& TipoDescontoAcrescimo,
                                const QString& DescontoAcrescimo, int)
{
    // The quantity is sent in thousandths with seven digits, so 9999 fills the field as 9999000.
    // Both checks run before any command, leaving the coupon untouched on error.
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    if (DescontoAcrescimo == QLatin1String("A") && ValorDescontoAcrescimo > 0)
        throw EZIVoECFCMDInvalido(QStringLiteral("ECF ") + ModeloStr() +
                                  QStringLiteral(" não permite Acréscimo por Item"));
    QString descricao = Descricao;
    // The unit is cut or padded to two characters: "UNID" is printed as "UN".
    if (!Unidade.isEmpty())
        descricao += u' ' + Unidade.leftJustified(2, u' ', true);
    QByteArray extra;
    if (DescricaoGrande()) {
        const QString resto = Trim(descricao.mid(23));
        // The main field holds 23 characters and the remainder goes in blocks of 40, four at most.
        // A remainder of 50 gives 50 / 40 + 1 = 2 blocks, or 80 characters.
        if (!resto.isEmpty())
            extra = Texto(resto, 40 * std::min(int(resto.size() / 40) + 1, 4));
    }
    const QByteArray quantidade = Digitos(qint64(ArredondaDecimais(Qtd * 1000, 0, raMeioPar)), 7);
    const QByteArray preco = Digitos(qint64(ArredondaDecimais(ValorUnitario * 1000, 0, raMeioPar)), 9);
    EnviaComando("01" + Texto(Codigo, 13) + quantidade + preco + QByteArray(12, ' ') + '~' + Texto(descricao, 23) +
                 AliquotaECF.toLatin1() + extra);
    fsFechando = false;
    if (ValorDescontoAcrescimo <= 0)
        return;
    double desconto = ValorDescontoAcrescimo;
    if (TipoDescontoAcrescimo == QLatin1String("%")) {
        // A percentage is turned into money over the item total, rounded or truncated as the
        // printer does. With truncation, 1.25 x 9.99 = 12.4875 becomes 12.48, and 10% of it is
        // sent as 1.25.
        const double total =
            Arredonda() ? ArredondaDecimais(Qtd * ValorUnitario, 2, raABNT) : TruncaDecimais(Qtd * ValorUnitario, 2);
        desconto = ArredondaDecimais(ValorDescontoAcrescimo / 100 * total, 2, raMeioPar);
    }
    EnviaComando("02" + QByteArray(10, ' ') + EmCentavos(desconto, 12));
}

void TZIVoECFQuattro::CancelaItemVendido(int NumItem) { EnviaComando("04" + Digitos(NumItem, 3)); }

void TZIVoECFQuattro::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&)
{
    // The sign picks the command and EmCentavos then drops it: -5.00 goes out as discount "03"
    // with 500 centavos. Zero sends nothing, yet the coupon still counts as closing.
    if (DescontoAcrescimo < 0)
        EnviaComando("03" + QByteArray(10, ' ') + EmCentavos(DescontoAcrescimo, 12), 3);
    else if (DescontoAcrescimo > 0)
        EnviaComando("11  0000" + EmCentavos(DescontoAcrescimo, 11), 3);
    fsFechando = true;
}

void TZIVoECFQuattro::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                      bool ImprimeVinculado, int)
{
    EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, Observacao, ImprimeVinculado);
    fsFechando = true;
}

void TZIVoECFQuattro::FechaCupom(const QByteArray& Observacao, int)
{
    const int colunas = Colunas();
    QList<QByteArray> linhas;
    for (const QByteArray& l : Observacao.split('\n')) {
        QByteArray linha = l;
        linha.replace('\r', "");
        // Testing at the end keeps blank lines, as an empty line still adds one entry. With 40
        // columns, a line of 100 characters becomes pieces of 40, 40 and 20. Colunas() has to be
        // positive for the loop to end.
        do {
            linhas.append(linha.left(colunas));
            linha = linha.mid(colunas);
        } while (!linha.isEmpty());
    }
    QByteArray cmd = "12";
    // At most eight lines fit in the closing command; later ones are dropped.
    for (qsizetype i = 0; i < linhas.size() && i < 8; ++i)
        cmd += '0' + CampoTexto(linhas.at(i), colunas);
    Imprime(cmd, 10);
    fsFechando = false;
}

void TZIVoECFQuattro::CancelaCupom(int)
{
    // A refused cancel in the payment state: the coupon is paid and closed first.
    bool pagaAntes = false;
    try {
        Imprime("05", 25);
    } catch (const EZIVoECFSemResposta&) {
        // Just this decision is made inside the handler. The payment and second cancel run outside
        // it, so their own errors reach the caller.
        pagaAntes = Estado() == estPagamento;
        if (!pagaAntes)
            throw;
    }
    if (pagaAntes) {
        // Pays the full subtotal with method 01, since the coupon has to be covered before "12"
        // can close it.
        EnviaComando("1001" + EmCentavos(Subtotal(), 12));
        EnviaComando("12", 10);
        Imprime("05", 25);
    }
    FechaRelatorio();
}

// ---- other documents

void TZIVoECFQuattro::AbreNaoFiscal(const QString&, const QString&, const QString&) { EnviaComando("19", 5); }

void TZIVoECFQuattro::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray&)
{
    EnviaComando("07" + CodCNF.toLatin1() + EmCentavos(Valor, 12), 3);
}

void TZIVoECFQuattro::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor,
                                               const QByteArray& Observacao, bool)
{
    // The note follows a { mark and is cut to 80 bytes. EfetuaPagamento sends fiscal payments
    // through here too.
    EnviaComando("10" + CodFormaPagto.toLatin1() + EmCentavos(Valor, 12) + '{' + Observacao.left(80), 5, 5);
}

void TZIVoECFQuattro::FechaNaoFiscal(const QByteArray&, int) { EnviaComando("12", 10); }

void TZIVoECFQuattro::AbreGaveta() { EnviaComando("21", 7); }

void TZIVoECFQuattro::LeituraX() { Imprime("13N", 45); }

void TZIVoECFQuattro::LeituraXSerial(QStringList& Linhas) { LeituraSerial("13|", Linhas); }

void TZIVoECFQuattro::ReducaoZ(const QDateTime& DataHora)
{
    Imprime("14N", 50);
    if (!DataHora.isValid())
        return;
    try {
        // The clock is set after the Z reduction, as hour, minute, second, day, month and year:
        // 14:05:09 on 3 February 2024 is 140509030224. A refusal here must not make a completed
        // reduction look failed.
        EnviaComando("35" + FormatDateTime(QStringLiteral("hhnnssddmmyy"), DataHora).toLatin1());
    } catch (const std::exception&) {
        // the printer keeps its own clock
    }
}

void TZIVoECFQuattro::AbreRelatorioGerencial(int) { Imprime("13S", 50); }

void TZIVoECFQuattro::LinhaRelatorioGerencial(const QByteArray& Linha, int) { ImprimirLinhaALinha(Linha, "080"); }

void TZIVoECFQuattro::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString&, double)
{
    bool ok = false;
    const int coo = Trim(COO).toInt(&ok);
    if (!ok)
        throw EZIVoECFCMDInvalido(QStringLiteral("'%1' is not a valid integer value").arg(COO));
    // The coupon number is sent as four digits, so "000123" becomes 0123.
    Imprime("1900" + Digitos(coo, 4) + CodFormaPagto.toLatin1(), 10);
}

void TZIVoECFQuattro::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFQuattro::FechaRelatorio()
{
    // The printer is asked which document is open instead of relying on local state. Each reply
    // ending in S leads to its own closing command, so calling this with nothing open prints
    // nothing.
    if (EnviaComando("5605").startsWith(".+05S"))
        Imprime("08", 10);
    if (EnviaComando("5606").startsWith(".+06S"))
        Imprime("12", 10);
}

void TZIVoECFQuattro::PulaLinhas(int NumLinhas)
{
    if (NumLinhas == 0)
        NumLinhas = LinhasEntreCupons();
    // The command has room for one digit: 12 lines become 9, and a negative count becomes 0.
    EnviaComando("089" + Digitos(std::clamp(NumLinhas, 0, 9), 1));
}

void TZIVoECFQuattro::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool)
{
    const int dias = int(std::abs(DataInicial.date().daysTo(DataFinal.date())));
    // The time limit grows with the period: 1 to 31 March is 30 days, giving 50. Taking the
    // absolute value keeps it positive when the dates are swapped.
    Imprime("16" + Data6(DataInicial) + Data6(DataFinal), dias + 20);
}

void TZIVoECFQuattro::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool)
{
    Imprime("15" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4), ReducaoFinal - ReducaoInicial + 20);
}

void TZIVoECFQuattro::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                 QStringList& Linhas, bool)
{
    // The closing bar is what sets the serial form apart from the printed one, which sends the
    // same command without it.
    LeituraSerial("16" + Data6(DataInicial) + Data6(DataFinal) + '|', Linhas);
}

void TZIVoECFQuattro::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas, bool)
{
    LeituraSerial("15" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4) + '|', Linhas);
}

void TZIVoECFQuattro::LeituraSerial(const QByteArray& Cmd, QStringList& Linhas)
{
    const bool retentar = Retentar();
    const int inicioMsg = TempoInicioMsg();
    // Both settings belong to the driver as a whole, so they must be put back on the normal exit
    // and on the exception path alike.
    SetRetentar(false);
    SetTempoInicioMsg(10);
    Linhas.clear();
    QByteArray texto;
    try {
        texto = EnviaComando(Cmd, 10);
        // The search covers all the text gathered, so an end mark split between two replies is
        // still found.
        while (!texto.contains(".]}")) {
            QByteArray r;
            try {
                r = EnviaComando("++", 10);
            } catch (const std::exception&) {
                // When a continuation fails, the transfer is ended with "41" and the lines already
                // received are kept as the result.
                EnviaComando("41");
                break;
            }
            texto += r;
        }
    } catch (...) {
        SetRetentar(retentar);
        SetTempoInicioMsg(inicioMsg);
        try {
            // A failure of this cleanup is swallowed so that the rethrow below delivers the
            // original error.
            EnviaComando("41");
        } catch (const std::exception&) {
        }
        throw;
    }
    SetRetentar(retentar);
    SetTempoInicioMsg(inicioMsg);
    texto.replace(".]}", "");
    for (const QByteArray& peca : texto.split('}')) {
        if (peca.isEmpty())
            continue;
        // A block header is .+ and four more characters, so six are skipped: ".+0123ABC" yields
        // "ABC". A piece without a header is kept whole.
        const qsizetype p = peca.indexOf(".+");
        Linhas.append(DecodificarPaginaDeCodigoECF(p >= 0 ? peca.mid(p + 6) : peca));
    }
}

void TZIVoECFQuattro::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFQuattro::MudaHorarioVerao(bool EHorarioVerao) { EnviaComando(EHorarioVerao ? "36S" : "36N", 3); }

void TZIVoECFQuattro::MudaArredondamento(bool Arredondar)
{
    EnviaComando(Arredondar ? "5701S" : "5701N", 3);
    // Reached only if the printer accepted the change; an exception above leaves the remembered
    // mode as it was.
    fsArredonda = u' ';
}
