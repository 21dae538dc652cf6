// The ESC/ECF driver's core: construction, activation with the choice of transport and
// the maker's adjustments, the register reader, the reply memory kept in a file, the
// text preparation, the tags of the maker's driver and the identification commands.

#include "ZIVoECFEscECF.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "InformacoesECF.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFBematech.h"
#include "ZIVoECFDaruma.h"
#include "ZIVoECFEpson.h"
#include "ProtocoloSerial.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// Dotted versions compared part by part as numbers.
int ComparaVersao(const QString& A, const QString& B)
{
    // Comparing the text itself would fail on parts of unequal length, such as 9 against 10. The
    // result is -1, 0 or 1.
    const QStringList a = A.split(u'.');
    const QStringList b = B.split(u'.');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // A missing part counts as 0, so 1.2 equals 1.2.0; a part that is not a number counts as 0
        // as well.
        const int x = i < a.size() ? a.at(i).trimmed().toInt() : 0;
        const int y = i < b.size() ? b.at(i).trimmed().toInt() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}
}  // namespace

// The driver starts on the ordinary transport, and Ativar exchanges it if the device turns out to
// use a library port. The transport keeps a pointer to this driver, which owns it.
TZIVoECFEscECF::TZIVoECFEscECF(QObject* AOwner)
    : TZIVoECFClass(AOwner),
      fsEscECFComando(std::make_unique<TZIVoECFEscECFComando>()),
      fsEscECFResposta(std::make_unique<TZIVoECFEscECFResposta>()),
      fsEscECFProtocolo(std::make_unique<TZIVoECFEscECFProtocolo>(this)),
      fsAtributosEpson(std::make_unique<TAtributosEpson>())
{
    AplicaConfigModelo(ecfEscECF);
    fpTermica = true;
    fpIdentificaConsumidorRodape = true;
    SetPaginaDeCodigo(1252);
    fpRespostasComando.clear();
}

// An exception must not leave a destructor, as that would end the program, so a failed
// deactivation is swallowed here.
TZIVoECFEscECF::~TZIVoECFEscECF()
{
    try {
        Desativar();
    } catch (...) {
    }
}

// The maker's name is known only after register 15 has been read; until then the base class
// answers.
QString TZIVoECFEscECF::ModeloStr()
{
    return Trim(fsMarcaECF).isEmpty() ? TZIVoECFClass::ModeloStr() : fsMarcaECF;
}

// The three tests look for the maker's name anywhere in fsMarcaECF, in any letter case. Ativar
// clears that field and fills it from the printer, so between the two all three are false and the
// maker's branches are not taken.
bool TZIVoECFEscECF::IsBematech() const { return fsMarcaECF.toUpper().contains(QLatin1String("BEMATECH")); }
bool TZIVoECFEscECF::IsDaruma() const { return fsMarcaECF.toUpper().contains(QLatin1String("DARUMA")); }
bool TZIVoECFEscECF::IsEpson() const { return fsMarcaECF.toUpper().contains(QLatin1String("EPSON")); }

// The type of the transport object is itself the record of which one is in use, so there is no
// flag to keep in step.
bool TZIVoECFEscECF::UsaDLL() const
{
    return dynamic_cast<TZIVoECFEscECFProtocoloEpsonDLL*>(fsEscECFProtocolo.get()) != nullptr;
}

QByteArray TZIVoECFEscECF::EnviaComando_ECF(const QByteArray& cmd) { return fsEscECFProtocolo->EnviaComando_ECF(cmd); }

bool TZIVoECFEscECF::VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite)
{
    return fsEscECFProtocolo->VerificaFimLeitura(Retorno, TempoLimite);
}

// Reaches the base class activation directly, without the register reading and maker's adjustments
// of this class's Ativar.
void TZIVoECFEscECF::AtivarDispositivo() { TZIVoECFClass::Ativar(); }

void TZIVoECFEscECF::EnviaEscECF() { EnviaComando(QByteArray()); }

// The command code and its parameters, in the order given, go into fsEscECFComando. That is why
// EnviaEscECF passes an empty text on.
void TZIVoECFEscECF::Envia(quint8 Cmd, const QList<QByteArray>& Params)
{
    fsEscECFComando->SetCMD(Cmd);
    for (const QByteArray& p : Params)
        fsEscECFComando->AddParamString(p);
    EnviaEscECF();
}

// An index outside the reply gives an empty field instead of failing, so callers see a short reply
// as empty values.
QByteArray TZIVoECFEscECF::CampoResposta(int Indice) const { return fsEscECFResposta->Params().value(Indice); }

// Amounts arrive as whole hundredths: "12345" gives 123.45. An empty or non-numeric field gives 0.
double TZIVoECFEscECF::Valor(const QByteArray& Campo)
{
    bool ok = false;
    const qint64 n = Campo.trimmed().toLongLong(&ok);
    return ok ? ArredondaDecimais(double(n) / 100.0, 2, raMeioAcima) : 0.0;
}

// ---- activation

void TZIVoECFEscECF::Ativar()
{
    if (Ativo())
        return;
    // What was learned from the last printer is forgotten, and the limits go back to their
    // defaults, because the maker's branches below change them only for some models.
    fsNumVersao.clear();
    fsVersaoEscECF.clear();
    fsPAF.clear();
    fsNumECF.clear();
    fsNumCRO.clear();
    fsNumLoja.clear();
    fsMarcaECF.clear();
    fsModeloECF.clear();
    fsDeviceParams.clear();
    fsDataHoraSB = QDateTime();
    fpMFD = true;
    fpTermica = true;
    fpColunas = 48;
    fpNumMaxLinhasRodape = 8;

    const bool dll = Device() && Device()->IsDLLPort();
    // The transport is rebuilt only when its kind no longer matches the port. The old one is
    // destroyed before the new one is made, so two never exist for this driver at once.
    if (dll != UsaDLL()) {
        fsEscECFProtocolo.reset();
        if (dll)
            fsEscECFProtocolo = std::make_unique<TZIVoECFEscECFProtocoloEpsonDLL>(this);
        else
            fsEscECFProtocolo = std::make_unique<TZIVoECFEscECFProtocolo>(this);
    }
    fpAtivo = false;
    fsEscECFProtocolo->Ativar();

    try {
        // Register 15 identifies the printer. An empty answer means activation failed, and the
        // exception leads to the deactivation below before it reaches the caller.
        if (RetornaInfoECF(QStringLiteral("15|0")).isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
        const TZIVoECFEscECFResposta& r = *fsEscECFResposta;
        auto campo = [&](int i) { return QString::fromLatin1(r.Campo(i)); };
        fsMarcaECF = campo(0);
        fsModeloECF = campo(1);
        fsNumECF = campo(4);
        bool ok = false;
        // The decimals are limited to 3: a reply of 4 gives 3. An unreadable field gives 2 for
        // prices and 3 for quantities.
        int v = Trim(campo(11)).toInt(&ok);
        SetDecimaisPreco(std::min(ok ? v : 2, 3));
        v = Trim(campo(12)).toInt(&ok);
        SetDecimaisQtd(std::min(ok ? v : 3, 3));
        fsNumVersao = campo(13);
        fsVersaoEscECF = campo(19);

        if (!fsNomeArqMemoria.isEmpty())
            fsArqMemoria = fsNomeArqMemoria;
        else
        {
            // The number is brought to exactly three characters, so each printer gets its own
            // file: "7" becomes 007, and a longer number keeps its first three.
            QString num = Trim(fsNumECF);
            num = num.size() < 3 ? num.rightJustified(3, u'0') : num.left(3);
            fsArqMemoria = PastaPrograma() + QStringLiteral("ZIVoECFEscECF") + num + QStringLiteral(".txt");
        }

        if (IsBematech()) {
            // A buffer limit already chosen by the application is kept; only 0 is replaced.
            if (MaxLinhasBuffer() == 0)
                SetMaxLinhasBuffer(5);
            if (ComparaVersao(fsNumVersao, QStringLiteral("01.00.02")) >= 0)
                fpNumMaxLinhasRodape = 20;
        } else if (IsEpson()) {
            SetPaginaDeCodigo(850);
            fpColunas = 57;
        } else if (IsDaruma())
            SetControlePorta(false);

        // Comes last because it needs the file name and asks the printer for its gross sales,
        // which relies on the settings made above.
        CarregarRespostasMemoria();
    } catch (...) {
        Desativar();
        throw;
    }
}

void TZIVoECFEscECF::Desativar()
{
    // On the library transport the library's port closes with the driver.
    if (Ativo())
        if (auto* dll = dynamic_cast<TZIVoECFEscECFProtocoloEpsonDLL*>(fsEscECFProtocolo.get())) {
            // A failure to close the library's port is only logged, so the base class deactivation
            // below still takes place.
            try {
                dll->FecharPorta();
            } catch (const Exception& E) {
                GravaLog(CodificaPagina(QStringLiteral("   ") + E.Message(), cpSistema));
            }
        }
    TZIVoECFClass::Desativar();
}

QByteArray TZIVoECFEscECF::RetornaInfoECF(const QString& Registrador)
{
    QString reg = Registrador;
    // A register without an argument gets 0 as its argument: "8" is sent as "8|0", while "17|52"
    // goes out unchanged.
    if (!reg.contains(u'|'))
        reg += QStringLiteral("|0");
    Envia(26, {reg.toLatin1()});
    QByteArray r = fsEscECFResposta->BRS();
    // Empty fields at the end are dropped, so "A|B||" gives "A|B" and a reply of separators alone
    // gives an empty text. The full reply stays in fsEscECFResposta for CampoResposta.
    while (r.endsWith('|'))
        r.chop(1);
    return r;
}

// ---- reply memory

void TZIVoECFEscECF::SalvarRespostasMemoria(bool ForcarLeitura)
{
    TZIVoInformacoes info(fpRespostasComando);
    // The gross sales are stored in hundredths beside the replies as a mark of the printer's
    // state, which CarregarRespostasMemoria compares. If they cannot be read, the file is still
    // written without a new mark.
    if (ForcarLeitura || info.FindFieldByName(QStringLiteral("VendaBruta")) < 0) {
        try {
            const double v = VendaBruta();
            info.AddField(QStringLiteral("VendaBruta"), QString::number(std::llround(v * 100)));
        } catch (const Exception&) {
        }
    }
    info.SaveToFile(fsArqMemoria);
}

void TZIVoECFEscECF::CarregarRespostasMemoria()
{
    if (fsArqMemoria.isEmpty() || !QFile::exists(fsArqMemoria))
        return;
    TZIVoInformacoes info(fpRespostasComando);
    try {
        info.LoadFromFile(fsArqMemoria);
        QString texto = info.AsString(QStringLiteral("VendaBruta"));
        // Separators are removed so that a stored 123,45 and 12345 compare alike with the whole
        // hundredths computed below.
        texto.remove(u',').remove(u'.');
        bool ok = false;
        const qint64 guardada = Trim(texto).toLongLong(&ok);
        const qint64 atual = std::llround(VendaBruta() * 100);
        // A different or unreadable mark means the saved replies may not belong to the printer's
        // present state, so they are dropped. A failure while loading or reading has the same
        // outcome.
        if (!ok || guardada != atual)
            fpRespostasComando.clear();
    } catch (const Exception&) {
        fpRespostasComando.clear();
    }
}

// ---- text preparation

QByteArray TZIVoECFEscECF::AjustarDescricao(const QByteArray& Texto) const
{
    QByteArray t = CodificaPagina(TiraAcentos(DecodificaPagina(Texto, cpSistema)), cpSistema);
    // After the accents are removed, bytes outside printable ASCII become blanks, except
    // backspace, line feed and carriage return. One byte replaces one byte, so the length holds
    // until the cut to 15.
    for (char& c : t) {
        const quint8 b = quint8(c);
        if (b != 0x08 && b != 0x0A && b != 0x0D && (b < 0x20 || b > 0x7E))
            c = ' ';
    }
    return t.left(15);
}

void TZIVoECFEscECF::AjustarQuebrasLinha(QByteArray& Texto) const
{
    // These printers get the text with its line feeds as they are.
    if (IsDaruma() || (IsEpson() && !UsaDLL()))
        return;
    QByteArray r;
    r.reserve(Texto.size() + Texto.size() / 8);
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const char c = Texto.at(i);
        if (c == LF) {
            // A plain line feed becomes CR LF. One preceded by ESC, the mark TraduzirTagBloco
            // adds, is tag data and gets no CR; for a Bematech the ESC, already copied to the
            // result, is taken off again.
            const bool escapado = i > 0 && Texto.at(i - 1) == ESC;
            if (!escapado)
                r += CR;
            else if (IsBematech())
                r.chop(1);
        }
        r += c;
    }
    Texto = r;
}

void TZIVoECFEscECF::QuebrarLinhas(QByteArray& Texto, int MaxLinhas) const
{
    const QString ajustado = AjustaLinhas(QString::fromLatin1(Texto), fpColunas, MaxLinhas);
    QList<QByteArray> linhas = ajustado.toLatin1().split(LF);
    // The empty piece after a final line feed is not a line of its own. At least one line is
    // always kept, so the result below has a last byte to replace.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    if (linhas.isEmpty())
        linhas.append(QByteArray());
    QByteArray r;
    for (QByteArray l : linhas) {
        // A Bematech gets each line filled with blanks up to the full column width.
        if (IsBematech())
            l = l.leftJustified(fpColunas, ' ');
        r += l + LF;
    }
    // The line feed after the last line gives way to a zero byte: two lines A and B end as A, LF,
    // B, NUL.
    r.back() = '\0';
    Texto = r;
}

// ---- tags

QByteArray TZIVoECFEscECF::TraduzirTag(const QByteArray& ATag)
{
    if (IsBematech())
        return TZIVoECFBematech::TraduzirTagBematech(ATag);
    // The Epson translation also receives the attribute object this driver holds between calls,
    // and whether the library transport is in use.
    if (IsEpson())
        return TraduzirTagEpson(ATag, *fsAtributosEpson, UsaDLL());
    if (IsDaruma())
        return CodigoTagDaruma(ATag);
    return TZIVoECFClass::TraduzirTag(ATag);
}

QByteArray TZIVoECFEscECF::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    QByteArray r;
    if (IsBematech())
        r = TZIVoECFBematech::TraduzirTagBlocoBematech(ATag, Conteudo, ConfigBarras(), nullptr);
    else if (IsEpson())
        r = TraduzirTagBlocoEpson(ATag, Conteudo, ConfigBarras(), true);
    else if (IsDaruma())
        return CodigoTagBlocoDaruma(ATag, Conteudo, ConfigBarras(), true);
    else
        r = TZIVoECFClass::TraduzirTagBloco(ATag, Conteudo);
    QByteArray t;
    t.reserve(r.size() + 8);
    // Bytes that would otherwise be read as text end or line break are marked with ESC, so the
    // data of a bar code or similar block survives the line handling. CR is marked only for an
    // Epson, and Daruma blocks return above without marks.
    for (char c : r) {
        if (c == '\0' || c == LF || (c == CR && IsEpson()))
            t += ESC;
        t += c;
    }
    return t;
}

// ---- identification

void TZIVoECFEscECF::IdentificarConsumidor()
{
    TZIVoECFConsumidor* c = Consumidor();
    if (!c)
        return;
    // The consumer is marked as sent only after the command succeeds. A failure is not reported,
    // and the mark stays as it was.
    try {
        Envia(149, ParametrosConsumidor());
        c->SetEnviado(true);
    } catch (const Exception&) {
    }
}

void TZIVoECFEscECF::IdentificaOperador(const QString& Nome)
{
    // The name is cut to 20 characters before the comparison, so a longer one can match what the
    // printer holds.
    const QString nome = Nome.left(20);
    QString atual;
    try {
        if (IsBematech()) {
            RetornaInfoECF(QStringLiteral("99|05"));
            atual = QString::fromLatin1(CampoResposta(2));
        } else if (IsDaruma())
            atual = QString::fromLatin1(RetornaInfoECF(QStringLiteral("130")));
        else if (IsEpson())
            atual = QString::fromLatin1(RetornaInfoECF(QStringLiteral("99|17")));
    } catch (const Exception&) {
    }
    // The command is skipped when the printer already has this operator. After a failed read, or
    // with another maker, the current name is empty, so any name that is not empty is sent.
    if (atual != nome)
        Envia(154, {CodificarPaginaDeCodigoECF(nome)});
}

void TZIVoECFEscECF::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    // The MD5 fills exactly one printed line, padded or cut, so the program name starts on the
    // next. With 48 columns a 32-character MD5 gets 16 blanks, and the limit of 84 bytes leaves 36
    // for the name, or 35 on a Bematech.
    QByteArray t = MD5.toLatin1().leftJustified(fpColunas, ' ', true);
    if (IsBematech())
        t += ' ';
    t += CodificarPaginaDeCodigoECF(NomeVersao);
    fsPAF = t.left(84);
    Envia(24, {fsPAF});
}

QByteArray TZIVoECFEscECF::CapturaXMLCupom(const QString& Inicial, const QString& Final, int Tipo)
{
    Envia(150, {QByteArray::number(Tipo), Inicial.toLatin1(), Final.toLatin1()});
    // The document may come back split over several reply fields, so they are joined in order with
    // nothing between them.
    QByteArray r;
    for (const QByteArray& p : fsEscECFResposta->Params())
        r += p;
    return r;
}
