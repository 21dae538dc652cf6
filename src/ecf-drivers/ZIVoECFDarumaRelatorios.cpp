// The Daruma driver's documents other than the coupon: non-fiscal receipts, withdrawal
// and top-up, management reports and linked coupons, X and Z, drawer and cutter, the
// printer settings, and the formatting and bar-code tags.

#include "ZIVoECFDaruma.h"

#include "CamposECF.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECFConfigBarras.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

namespace {
// Closes each variable-length text field in the frames built below, such as a name or an
// observation; fixed-width fields go without it.
const char FF = char(0xFF);


// The ESC E4h configuration: 40 characters, "X" where the operation sets nothing.
QByteArray Configuracao(int Posicao, char Valor)
{
    QByteArray c(40, 'X');
    // Posicao counts from 1 and has to stay within 1 to 40: position 6 writes c[5].
    c[Posicao - 1] = Valor;
    return QByteArray(1, ESC) + char(0xE4) + c;
}

QByteArray Bitmap(int IndiceBMP)
{
    // An index of zero or less gives no bytes, so callers can prepend the result without a test;
    // index 2 gives ESC B 2.
    return IndiceBMP > 0 ? QByteArray(1, ESC) + 'B' + QByteArray::number(IndiceBMP) : QByteArray();
}
}  // namespace

// ---- tags

QByteArray CodigoTagDaruma(const QByteArray& ATag)
{
    // The lengths are spelled out because the switch-off codes end in a zero byte, at which a
    // plain C string would stop.
    static const QHash<QByteArray, QByteArray> codigos = {
        {"<e>", QByteArray("\x1BW\x01", 3)},  {"</e>", QByteArray("\x1BW\x00", 3)},
        {"<n>", QByteArray("\x1BG\x01", 3)},  {"</n>", QByteArray("\x1BG\x00", 3)},
        {"<s>", QByteArray("\x1B-\x01", 3)},  {"</s>", QByteArray("\x1B-\x00", 3)},
        {"<c>", QByteArray("\x1B\x0F", 2)},   {"</c>", QByteArray("\x12", 1)}};
    // A tag that is not in the table yields an empty array.
    return codigos.value(ATag);
}

QByteArray ComandoCodBarras(int Tipo, const QByteArray& Codigo, const TZIVoECFConfigBarras* Barras, bool FormaEscECF)
{
    const TZIVoECFConfigBarras padrao;
    const TZIVoECFConfigBarras& b = Barras ? *Barras : padrao;
    const int largura = std::clamp(b.LarguraLinha, 2, 5);
    // A height of 0 means unset and takes the default of the chosen form. Other values are held to
    // 5 to 99, so 3 becomes 5 and 120 becomes 99, which also keeps the number within the two
    // digits of the text form.
    const int altura = b.Altura == 0 ? (FormaEscECF ? 50 : 5) : std::clamp(b.Altura, 5, 99);
    const int mostra = b.MostrarCodigo ? 1 : 0;
    // Both forms carry the same parameters. Here they are raw bytes: type 1, width 2 and the
    // default height go out as 01 02 32 in hexadecimal. The other form writes them as digits, with
    // the width as a single digit, which the clamp to 2 to 5 guarantees.
    if (FormaEscECF)
        return QByteArray(1, ESC) + 'b' + char(Tipo) + char(largura) + char(altura) + char(mostra) + Codigo +
               QByteArray("\x00\x16\x12", 3);
    return QByteArray(1, ESC) + 'b' + Inteiro(Tipo, 2) + QByteArray::number(largura) + Inteiro(altura, 2) +
           Inteiro(mostra, 2) + Codigo + QByteArray(1, '\0');
}

QByteArray CodigoTagBlocoDaruma(const QByteArray& ATag, const QByteArray& Conteudo, const TZIVoECFConfigBarras* Barras,
                                bool FormaEscECF)
{
    static const QHash<QByteArray, int> tipos = {{"<ean13>", 1}, {"<ean8>", 2},     {"<std>", 3},     {"<inter>", 4},
                                                 {"<code128>", 5}, {"<code39>", 6}, {"<code93>", 7},  {"<upca>", 8},
                                                 {"<codabar>", 9}, {"<msi>", 10},   {"<code11>", 11}};
    // The types start at 1 so that 0 can stand for an unknown tag, whose content is then returned
    // unchanged.
    const int tipo = tipos.value(ATag, 0);
    return tipo ? ComandoCodBarras(tipo, Conteudo, Barras, FormaEscECF) : Conteudo;
}

QByteArray TZIVoECFDaruma::TraduzirTag(const QByteArray& ATag) { return CodigoTagDaruma(ATag); }

QByteArray TZIVoECFDaruma::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    return CodigoTagBlocoDaruma(ATag, Conteudo, ConfigBarras());
}

// ---- non-fiscal receipt

void TZIVoECFDaruma::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    // Cleared before anything is sent, so that even a refused opening leaves no number of the
    // previous document behind.
    fsNumCupom.clear();
    fsRet244.clear();
    if (!fpMFD)
        return;
    fsSubTotal = 0;
    Comando(FsF(0xDB) + CodificarPaginaDeCodigoECF(Trim(CPF_CNPJ)) + FF + CodificarPaginaDeCodigoECF(Trim(Nome)) + FF +
            CodificarPaginaDeCodigoECF(Trim(Endereco)) + FF);
}

void TZIVoECFDaruma::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    // The two dialects differ in more than the prefix: the MFD frame has no place for Obs, while
    // the older one puts 13 zeros before the value and takes up to 40 bytes of Obs, closed by FF.
    if (fpMFD)
        Comando(FsF(0xDC) + CodCNF.toLatin1() + CampoNumerico(Valor, 2, 11) + QByteArray(12, '0'));
    else
        Comando(Esc(0xD9) + CodCNF.toLatin1() + QByteArray(13, '0') + CampoNumerico(Valor, 2, 12) + Obs.left(40) + FF);
    // Registering an item changes the totals, so the stored answer is dropped, as
    // LerTotaisFormaPagamento also does before it reads through LeRetorno244.
    fsRet244.clear();
}

void TZIVoECFDaruma::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    Q_UNUSED(MensagemRodape);
    // Zero travels as a discount: -2.00 and 0 both select "1", and an amount above zero selects
    // "3". Older printers get no command here.
    if (fpMFD)
        Comando(FsF(0xDF) + (DescontoAcrescimo <= 0 ? "1" : "3") + CampoNumerico(DescontoAcrescimo, 2, 12));
    fsRet244.clear();
}

void TZIVoECFDaruma::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                              bool ImprimeVinculado)
{
    // ImprimeVinculado counts only for the older printers, which share the coupon's payment
    // method; the MFD frame has no field for it.
    if (fpMFD)
        Comando(FsF(0xE1) + CodFormaPagto.toLatin1() + CampoNumerico(Valor, 2, 12) + Observacao.left(84) + FF);
    else
        EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
    fsRet244.clear();
}

void TZIVoECFDaruma::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP)
{
    if (fpMFD) {
        VerificaIndiceBMP(IndiceBMP, Observacao);
        QByteArray obs = Observacao;
        // Done before the cut, so that the 619 bytes are counted on the text with its longer line
        // ends. The bitmap code is added on top of them.
        obs.replace("\n", "\r\n");
        Comando(FsF(0xE2) + Bitmap(IndiceBMP) + obs.left(619) + FF);
    }
    // Reached only when the close did not raise; after a refused close the driver still counts as
    // being in payment.
    fsEmPagamento = false;
    fsRet244.clear();
}

void TZIVoECFDaruma::CancelaNaoFiscal()
{
    if (fpMFD)
        Comando(FsF(0xE5));
    else
        CancelaCupom(0);
    fsNumCupom.clear();
    fsRet244.clear();
}

void TZIVoECFDaruma::CancelaItemNaoFiscal(int AItem)
{
    Comando(FsF(0xDD) + Inteiro(AItem, 3));
    fsRet244.clear();
}

void TZIVoECFDaruma::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                       const QByteArray& Obs, int IndiceBMP)
{
    fsNumCupom.clear();
    // Checked before the receipt is opened, so that a refusal at this point leaves nothing half
    // issued on the printer.
    VerificaIndiceBMP(IndiceBMP, Obs);
    // The printer refuses an unpaid close, so failures of the subtotal and the payment
    // show there.
    NaoFiscalIgnorandoSubtotalEPagamento(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
}

void TZIVoECFDaruma::Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                             const QString& DescricaoFPG, int IndiceBMP)
{
    fsNumCupom.clear();
    VerificaIndiceBMP(IndiceBMP, Obs);
    if (!fpMFD)
        return TZIVoECFClass::Sangria(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
    // The bitmap code counts towards the 619 bytes here, unlike in FechaNaoFiscal: with index 2 it
    // takes three bytes and leaves 616 for Obs. DescricaoCNF and DescricaoFPG serve only the base
    // class path, as this frame has no field for them.
    Comando(FsF(0xE3) + CampoNumerico(Valor, 2, 11) + (Bitmap(IndiceBMP) + Obs).left(619) + FF);
}

void TZIVoECFDaruma::Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                                const QString& DescricaoFPG, int IndiceBMP)
{
    fsNumCupom.clear();
    VerificaIndiceBMP(IndiceBMP, Obs);
    if (!fpMFD)
        return TZIVoECFClass::Suprimento(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
    // Same layout as the withdrawal, including the shared 619-byte limit; only the command byte
    // differs.
    Comando(FsF(0xEC) + CampoNumerico(Valor, 2, 11) + (Bitmap(IndiceBMP) + Obs).left(619) + FF);
}

// ---- reports and linked coupons

void TZIVoECFDaruma::AbreRelatorioGerencial(int Indice)
{
    fsNumCupom.clear();
    SetAguardaImpressao(true);
    if (fpMFD) {
        // Without an index report 01 is opened with no lookup. A given index is padded, 3 to "03",
        // and has to be in the table, or the method raises before the printer is asked to open
        // anything.
        QByteArray indice = "01";
        if (Indice > 0) {
            indice = ZerosEsquerda(Indice, 2).toLatin1();
            if (!AchaRGIndice(QString::fromLatin1(indice)))
                throw EZIVoECFErro(QStringLiteral("Relatório Gerencial: %1 não foi cadastrado.").arg(Indice));
        }
        Comando(FsF(0xE6) + indice, 5);
        // Tells ImprimeLinhas which line command to use, so that it need not ask the printer. It
        // is set after the opening has succeeded.
        fsTipoRel = u'G';
    } else
        Comando(Esc(DialetoFS2000() ? 0xD6 : 0xD3), 30);
}

void TZIVoECFDaruma::ImprimeLinhas(const QByteArray& Linha, int IndiceBMP)
{
    // Line ends are reduced to a bare line feed before wrapping, since the code below counts and
    // cuts at that character alone. Going through Latin-1 both ways keeps one byte per character.
    QByteArray texto =
        QuebraLinhas(QString::fromLatin1(Linha).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), Colunas())
            .toLatin1();
    if (!fpMFD) {
        const int byte = DialetoFS2000() ? 0xD7 : 0xD5;
        // Splitting "a\nb\n" gives three pieces, the last one empty; taking as many pieces as
        // there are line feeds leaves that one out, so no blank line is printed.
        for (const QByteArray& l : texto.split('\n').mid(0, texto.count('\n')))
            Comando(Esc(byte) + l + '\n');
        return;
    }
    VerificaIndiceBMP(IndiceBMP, Linha);
    // The type is unknown when neither opening method of this object has set it. The printer is
    // then asked; an answer other than "3" or "4" leaves it blank, which prints with the
    // management report command and asks again on the next call.
    if (fsTipoRel != u'G' && fsTipoRel != u'V') {
        const QByteArray doc = RetornaInfoECF(QStringLiteral("56"));
        fsTipoRel = doc == "4" ? u'G' : doc == "3" ? u'V' : u' ';
    }
    while (!texto.isEmpty()) {
        qsizetype n = texto.size();
        bool porColunas = false;
        // Texts below 620 bytes go out whole. A longer one is cut after the last line feed in its
        // first 619 bytes: with 1000 bytes and that line feed at offset 587, 588 bytes are sent
        // and the remaining 412 follow in the next round.
        if (texto.size() >= 620) {
            const qsizetype lf = texto.left(619).lastIndexOf('\n');
            if (lf >= 0)
                n = lf + 1;
            else {
                // With no line feed to cut at, one printed line's width is sent, so that the break
                // falls where the paper breaks anyway.
                n = Colunas();
                porColunas = true;
            }
        }
        const QByteArray trecho = texto.left(n);
        // One unit of time for each four lines. 16 lines give 4 and wait for the printing; 15 give
        // 3 and do not.
        const int tempo = int(trecho.count('\n') / 4);
        SetAguardaImpressao(tempo > 3);
        Comando(FsF(fsTipoRel == u'V' ? 0xD5 : 0xE7) + Bitmap(IndiceBMP) + trecho + FF, tempo);
        texto.remove(0, n);
        // A piece of full width already ends its line, so the line feed that followed it in the
        // text would add a blank one.
        if (porColunas && !trecho.endsWith('\n') && texto.startsWith('\n'))
            texto.remove(0, 1);
    }
}

void TZIVoECFDaruma::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) { ImprimeLinhas(Linha, IndiceBMP); }

void TZIVoECFDaruma::LinhaCupomVinculado(const QByteArray& Linha) { ImprimeLinhas(Linha, 0); }

void TZIVoECFDaruma::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                        const QString& CodComprovanteNaoFiscal, double Valor)
{
    fsNumCupom.clear();
    const QByteArray coo = ZerosEsquerda(Trim(COO), 6).toLatin1();
    const QByteArray valor = CampoNumerico(Valor, 2, 12);
    SetAguardaImpressao(true);
    if (fpMFD) {
        QString pagto = CodFormaPagto;
        const QString t = Trim(CodFormaPagto);
        // Starts false for an empty code, so that the first character is not read below when there
        // is none.
        bool letras = !t.isEmpty();
        for (QChar c : t)
            letras = letras && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
        // Turns the letter index of the older printers into the two-digit one of the MFD tables:
        // "A" is 65 and gives "01", "C" gives "03".
        if (letras)
            pagto = ZerosEsquerda(t.at(0).unicode() - 64, 2);
        TZIVoECFConsumidor* c = Consumidor();
        Comando(FsF(0xD4) + pagto.toLatin1() + "01" + coo + valor +
                CodificarPaginaDeCodigoECF(c->Documento().left(20)) + FF +
                CodificarPaginaDeCodigoECF(c->Nome().left(30)) + FF +
                CodificarPaginaDeCodigoECF(c->Endereco().left(79)) + FF);
        // Marked only after the printer has accepted the frame that carries the consumer's data.
        c->SetEnviado(true);
        fsTipoRel = u'V';
    } else if (DialetoFS2000())
        Comando(Esc(0xD5) + CodFormaPagto.toLatin1() + coo + valor, 8);
    else {
        // The frame needs the indices of both tables, so the two lookups come first and raise
        // before a coupon is opened.
        TZIVoECFFormaPagamento* fpg = AchaFPGIndice(CodFormaPagto);
        if (!fpg)
            throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: %1 não foi cadastrada.").arg(CodFormaPagto));
        TZIVoECFComprovanteNaoFiscal* cnf = nullptr;
        if (!Trim(CodComprovanteNaoFiscal).isEmpty()) {
            cnf = AchaCNFVincIndice(CodComprovanteNaoFiscal);
            if (!cnf)
                throw EZIVoECFErro(QStringLiteral("Comprovante NÃO Fiscal Vinculado: %1 não cadastrado.")
                                       .arg(CodComprovanteNaoFiscal));
        } else {
            // Without a receipt code the linked receipt is the one that bears the payment method's
            // description. ProgramaFormaPagamento keeps such pairs by creating the missing
            // receipt.
            cnf = AchaCNFVincDescricao(fpg->Descricao());
            if (!cnf)
                throw EZIVoECFErro(
                    QStringLiteral("Não existe nenhum Comprovante NÃO Fiscal Vinculado com a Descrição: ") +
                    fpg->Descricao());
        }
        Comando(Esc(0xDB) + cnf->Indice().toLatin1() + fpg->Indice().toLatin1() + coo + valor, 8);
    }
}

void TZIVoECFDaruma::FechaRelatorio()
{
    if (fpMFD) {
        // The printer is asked what is open instead of relying on fsTipoRel, so a document opened
        // elsewhere is closed too. With nothing to close, no command is sent and the call has no
        // effect on paper.
        const QByteArray doc = RetornaInfoECF(QStringLiteral("56")).trimmed();
        const int byte = doc == "2" ? 0xE2 : doc == "3" ? 0xD6 : doc == "4" ? 0xE8 : 0;
        if (byte)
            Comando(FsF(byte), 8);
        fsTipoRel = u' ';
    } else if (DialetoFS2000()) {
        const QByteArray r = Comando(Esc(0xEB));
        const QByteArray c = Trecho(r, 7, 7);
        if (c == "2" || c == "3" || c == "4" || c == "5") {
            SetAguardaImpressao(true);
            Comando(Esc(0xD8), 8);
        }
    } else {
        const QByteArray r = Comando(Esc(0xEF));
        const QByteArray c = Trecho(r, 8, 8);
        if (c == "0" || c == "3") {
            SetAguardaImpressao(true);
            Comando(Esc(0xD4), 8);
        }
    }
}

void TZIVoECFDaruma::SegundaViaVinculado()
{
    fsNumCupom.clear();
    Comando(FsF(0xD8));
}

void TZIVoECFDaruma::ReimpressaoVinculado()
{
    fsNumCupom.clear();
    Comando(FsF(0xD9));
}

// ---- X and Z

void TZIVoECFDaruma::LeituraX()
{
    fsNumCupom.clear();
    SetAguardaImpressao(true);
    if (fpMFD)
        Comando(FsF(0xEB) + '0');
    else
        Comando(Esc(DialetoFS2000() ? 0xFA : 0xCF), 40);
    fsRet244.clear();
}

void TZIVoECFDaruma::ReducaoZ(const QDateTime& DataHora)
{
    fsNumCupom.clear();
    // The clock is read before SetAguardaImpressao, so that this query does not run under the
    // print-waiting setting. The explicit this is needed because the parameter hides the method of
    // the same name.
    const QDateTime quando = EhDataHoraZero(DataHora) ? this->DataHora() : DataHora;
    SetAguardaImpressao(true);
    const QByteArray data = quando.toString(QStringLiteral("ddMMyyHHmmss")).toLatin1();
    if (fpMFD) {
        // "078": a coupon is open. It is cancelled and the reduction repeated once; a
        // second refusal is raised.
        try {
            Comando(FsF(0xEA) + data, 15);
        } catch (const Exception& e) {
            if (!e.Message().contains(QLatin1String("078")))
                throw;
            CancelaCupom(0);
            // Set again for the repeated reduction, because the cancellation has sent commands of
            // its own in between.
            SetAguardaImpressao(true);
            Comando(FsF(0xEA) + data, 15);
        }
    } else
        Comando(Esc(DialetoFS2000() ? 0xFC : 0xD0) + data, 180);
    fsRet244.clear();
}

// ---- drawer and cutter

void TZIVoECFDaruma::AbreGaveta()
{
    const bool retentar = Retentar();
    SetRetentar(false);
    // Puts the caller's retry setting back on every way out. Retries are off meanwhile because
    // both drawer commands are tried in turn and a failure of either is expected and swallowed;
    // the caller is not told of it.
    auto restaura = qScopeGuard([&] { SetRetentar(retentar); });
    try {
        Comando(QByteArray(1, ESC) + "p000");
    } catch (const Exception&) {
    }
    try {
        Comando(Esc(0xE6), 5);
    } catch (const Exception&) {
    }
}

void TZIVoECFDaruma::CortaPapel(bool CorteParcial)
{
    if (!fpMFD)
        return TZIVoECFClass::CortaPapel(CorteParcial);
    const QByteArray guilhotina = RetornaInfoECF(QStringLiteral("113"));
    // An empty answer or "0" sorts before "1" and means that the base class handles the cut, as it
    // does for the fs700L whatever the answer.
    if (guilhotina < "1" || fsModeloDaruma == fs700L)
        return TZIVoECFClass::CortaPapel(CorteParcial);
    QByteArray cmd = QByteArray(1, FS) + 'N' + char(0xCA);
    // Relies on the order of the model enumeration: only models after fs700L get the extra byte
    // that asks for a full cut.
    if (fsModeloDaruma > fs700L && !CorteParcial)
        cmd += char(0x01);
    Comando(cmd);
    Dorme(100);
}

// ---- settings

void TZIVoECFDaruma::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFDaruma::MudaHorarioVerao(bool EHorarioVerao)
{
    const char flag = EHorarioVerao ? '1' : '0';
    // Also depends on the enumeration order: models before fs600 take the setting as position 6 of
    // the configuration string, later ones through a command of its own.
    if (fsModeloDaruma < fs600)
        Comando(Configuracao(6, flag));
    else
        Comando(QByteArray(1, FS) + 'C' + char(0xC8) + flag);
}

void TZIVoECFDaruma::MudaArredondamento(bool Arredondar)
{
    Comando(Configuracao(5, Arredondar ? '1' : '0'));
    // Blank marks the remembered setting as unknown after the change.
    fsArredonda = u' ';
}

void TZIVoECFDaruma::ImpactoAgulhas(int NivelForca)
{
    // Two strengths are used: levels below 3 send '0', 3 and above send '2'. MFD printers get
    // nothing.
    if (!fpMFD)
        Comando(Configuracao(14, NivelForca < 3 ? '0' : '2'));
}

void TZIVoECFDaruma::IdentificaOperador(const QString& Nome)
{
    // Encoded first and fitted afterwards, so that the 20 positions are counted in the printer's
    // bytes.
    const QByteArray nome = Ajusta(CodificarPaginaDeCodigoECF(Nome), 20);
    if (fpMFD)
        Comando(QByteArray(1, FS) + 'C' + char(0xD1) + nome);
    else
        Comando(Esc(0xDA) + 'O' + nome);
}
