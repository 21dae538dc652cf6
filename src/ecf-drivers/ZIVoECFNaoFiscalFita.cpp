// The plain-printer emulator's detail memory as a file, and the paper that follows it.
//
// Every record of the ".MFD" file carries, after a last "|", its mark ("#" or "$") and
// its digest in 16 hexadecimal digits: the first 8 bytes of the SHA-256 of the digest
// before it (8 zero bytes for the file's first line), the record and its mark. Each
// record is so chained to all before it: a line changed, taken out or put in breaks the
// chain there. The
// records of one write (an operation's) form a group, whose last record is marked "$":
// a write a stop cut short leaves a group without its end, which is not part of the
// memory. Lines written before the memory was chained (an earlier version's) carry no
// digest; they come first, and the chain runs through them too.
//
// The state file keeps where it was written (FimMFD: the end of the group it holds,
// ResumoMFD: the chain's value there), so a detail memory cut short, or another file in
// its place, does not hold its state's record there.
//
// The paper follows the detail memory: an operation's lines are its group's "T" records,
// printed once the group and the state file are written. The buffer file keeps how far
// the paper got (the group and the count of its lines printed): what lies after it is
// printed at the next activation, or before the next operation.

#include "ZIVoECFNaoFiscal.h"

#include "ArquivoSeguro.h"
#include "ZIVoDevice.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// The digest of a record after the chain's value Anterior, with its mark ('#', '$'; none
// for an earlier version's line).
quint64 Resumo(quint64 Anterior, QByteArrayView Registro, char Marca)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    char antes[8];
    for (int i = 0; i < 8; ++i)
        antes[i] = char((Anterior >> (56 - 8 * i)) & 0xFF);
    h.addData(QByteArrayView(antes, 8));
    h.addData(Registro);
    if (Marca)
        h.addData(QByteArrayView(&Marca, 1));
    const QByteArray r = h.result();
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | quint8(r.at(i));
    return v;
}

QByteArray Hexa(quint64 V) { return QByteArray::number(V, 16).rightJustified(16, '0'); }

// The digest field of a line ("|#" or "|$" and 16 hexadecimal digits at its end): the
// digest and whether it ends a group.
constexpr qsizetype TamanhoCampoResumo = 18;
bool CampoResumo(QByteArrayView Linha, quint64& Valor, bool& FechaGrupo)
{
    constexpr qsizetype n = TamanhoCampoResumo;
    if (Linha.size() < n || Linha.at(Linha.size() - n) != '|')
        return false;
    const char marca = Linha.at(Linha.size() - n + 1);
    if (marca != '#' && marca != '$')
        return false;
    bool ok = false;
    const QByteArrayView hexa = Linha.last(16);
    for (char c : hexa)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    Valor = hexa.toULongLong(&ok, 16);
    FechaGrupo = marca == '$';
    return ok;
}

// The COO of a record (its second field), 0 when it has none.
int COODoRegistro(QByteArrayView Registro)
{
    const qsizetype a = Registro.indexOf('|');
    if (a < 0)
        return 0;
    const qsizetype b = Registro.indexOf('|', a + 1);
    return Registro.sliced(a + 1, (b < 0 ? Registro.size() : b) - a - 1).toInt();
}

// The buffer file's mark: the group (its end and chain value) and the count of its
// lines on paper.
constexpr char MarcaBuf[] = "ZIVOBUF|";

}  // namespace

qsizetype TZIVoECFNaoFiscal::TFitaLida::LinhaQueTerminaEm(qint64 Posicao) const
{
    const auto i = std::lower_bound(Linhas.cbegin(), Linhas.cend(), Posicao,
                                    [](const TLinhaFita& L, qint64 P) { return L.Fim < P; });
    return i != Linhas.cend() && i->Fim == Posicao && i->FechaGrupo ? i - Linhas.cbegin() : -1;
}

quint64 TZIVoECFNaoFiscal::TFitaLida::ResumoEm(qint64 Posicao) const
{
    const qsizetype i = LinhaQueTerminaEm(Posicao);
    return i < 0 ? 0 : Linhas.at(i).Resumo;
}

TZIVoECFNaoFiscal::TFitaLida TZIVoECFNaoFiscal::LeFitaDetalhe() const
{
    TFitaLida r;
    QFile f(ArqMFD());
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw EZIVoECFErro(QStringLiteral("Erro ao abrir o arquivo: ") + ArqMFD());
        r.Tudo = f.readAll();
    }
    const QByteArrayView tudo(r.Tudo);
    quint64 cadeia = 0;
    qsizetype grupo = 0;  // the first line of the group being read
    int numero = 0;
    for (qsizetype inicio = 0; inicio < tudo.size();) {
        const qsizetype quebra = tudo.indexOf('\n', inicio);
        if (quebra < 0)
            break;  // a line a stop cut short
        ++numero;
        QByteArrayView linha = tudo.sliced(inicio, quebra - inicio);
        if (linha.endsWith('\r'))
            linha.chop(1);
        TLinhaFita l;
        l.Inicio = inicio;
        l.Fim = quebra + 1;
        quint64 resumo = 0;
        if (CampoResumo(linha, resumo, l.FechaGrupo)) {
            l.Tamanho = linha.size() - TamanhoCampoResumo;
            l.Resumo = Resumo(cadeia, linha.first(l.Tamanho), l.FechaGrupo ? '$' : '#');
            if (l.Resumo != resumo) {
                r.Dano = QStringLiteral("a memória de fita detalhe (%1) foi alterada na linha %2 (COO %3): o registro "
                                        "não confere com o seu resumo (uma linha mudada, tirada ou posta antes dela).")
                             .arg(ArqMFD())
                             .arg(numero)
                             .arg(COODoRegistro(linha.first(l.Tamanho)));
                break;
            }
            r.Encadeada = l.Encadeada = true;
        } else if (r.Encadeada) {
            r.Dano = QStringLiteral("a linha %2 da memória de fita detalhe (%1), do COO %3, não tem o resumo que a "
                                    "encadeia às anteriores: foi posta ou mudada depois.")
                         .arg(ArqMFD())
                         .arg(numero)
                         .arg(COODoRegistro(linha));
            break;
        } else {
            // An earlier version's line: its own group, and a link of the chain.
            l.Tamanho = linha.size();
            l.Resumo = Resumo(cadeia, linha, 0);
            l.FechaGrupo = true;
        }
        cadeia = l.Resumo;
        r.Linhas.append(l);
        if (l.FechaGrupo) {
            grupo = r.Linhas.size();
            r.Fim = l.Fim;
            r.Resumo = l.Resumo;
        }
        inicio = quebra + 1;
    }
    // A group without its end is a write a stop cut short: not the memory's.
    r.Linhas.resize(grupo);
    return r;
}

void TZIVoECFNaoFiscal::GravaMFD()
{
    if (fsMFDPendente.isEmpty())
        return;
    const QString arquivo = ArqMFD();
    ConfereArquivoDaMemoria(arquivo);
    // Its owner's alone, from its creation on.
    QFile f(arquivo);
    if ((!f.exists() && !f.open(QIODevice::WriteOnly)) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EZIVoECFErro(QStringLiteral("Erro ao criar o arquivo: ") + arquivo);
    f.close();
    // It ends where this printer left it: another hand on it since is not built on.
    if (QFileInfo(arquivo).size() != fsFimMFD)
        throw EZIVoECFMemoriaInvalida(
            QStringLiteral("A memória de fita detalhe (%1) mudou enquanto a impressora estava ativa: ela tem %2 bytes, e "
                           "a impressora a deixou com %3.")
                .arg(arquivo)
                .arg(QFileInfo(arquivo).size())
                .arg(fsFimMFD));
    QByteArray bytes;
    quint64 cadeia = fsResumoMFD;
    for (qsizetype i = 0; i < fsMFDPendente.size(); ++i) {
        const QByteArray& registro = fsMFDPendente.at(i);
        const char marca = i + 1 == fsMFDPendente.size() ? '$' : '#';
        cadeia = Resumo(cadeia, registro, marca);
        bytes += registro + '|' + marca + Hexa(cadeia) + "\r\n";
    }
    AcrescentaArquivo(arquivo, bytes);
    fsFimMFD += bytes.size();
    fsResumoMFD = cadeia;
    // The group's printed lines wait for the paper.
    int indice = 0;
    for (const QByteArray& registro : std::as_const(fsMFDPendente))
        if (registro.startsWith("T|"))
            fsPendentes.append({fsFimMFD, cadeia, indice++, ImpressoDoRegistro(registro)});
    fsMFDPendente.clear();
    fsMFDNoSnapshot = 0;
}

QByteArray TZIVoECFNaoFiscal::ImpressoDoRegistro(QByteArrayView Registro)
{
    const qsizetype a = Registro.indexOf('|', 2);
    return QByteArray::fromPercentEncoding(Registro.sliced(a + 1).toByteArray());
}

// ---- the paper

void TZIVoECFNaoFiscal::AbreArqBuf()
{
    fsArqBuf = std::make_unique<QFile>(ArqBuf());
    fsBufAntigo.clear();
    fsMarcaBuf.reset();
    try {
        if (fsArqBuf->exists()) {
            // How far the paper got is the owner's alone, as the memory is.
            if (!fsArqBuf->open(QIODevice::ReadWrite) ||
                !fsArqBuf->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw EZIVoECFErro(QStringLiteral("Erro ao abrir o arquivo: ") + ArqBuf());
            const QByteArray t = fsArqBuf->readAll();
            if (t.startsWith(MarcaBuf)) {
                const QList<QByteArray> c = t.trimmed().split('|');
                bool a = false, b = false, d = false;
                TMarcaBuf m{c.value(1).toLongLong(&a), c.value(2).toULongLong(&b, 16), c.value(3).toInt(&d)};
                if (c.size() == 4 && a && b && d)
                    fsMarcaBuf = m;
            } else {
                // An earlier version's buffer: the lines of a document not known to be printed.
                for (QByteArray l : t.split('\n')) {
                    if (l.endsWith('\r'))
                        l.chop(1);
                    fsBufAntigo.append(l);
                }
                if (!fsBufAntigo.isEmpty() && fsBufAntigo.last().isEmpty())
                    fsBufAntigo.removeLast();
            }
        } else if (!fsArqBuf->open(QIODevice::ReadWrite | QIODevice::Truncate) ||
                   !fsArqBuf->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw EZIVoECFErro(QStringLiteral("Erro ao criar o arquivo: ") + ArqBuf());
    } catch (...) {
        fsArqBuf->close();
        throw;
    }
}

void TZIVoECFNaoFiscal::MarcaImpressao(qint64 Fim, quint64 ResumoFim, int Impressas)
{
    fsMarcaBuf = TMarcaBuf{Fim, ResumoFim, Impressas};
    if (!fsArqBuf || !fsArqBuf->isOpen())
        return;
    // One write of a fixed width over the last: a stop leaves one mark or the other. (A
    // mark that does not reach the disk prints its lines again, never loses them.)
    const QByteArray marca = MarcaBuf + QByteArray::number(Fim).rightJustified(12, '0') + '|' + Hexa(ResumoFim) + '|' +
                             QByteArray::number(Impressas).rightJustified(6, '0') + "\r\n";
    if (fsArqBuf->size() != marca.size())
        fsArqBuf->resize(marca.size());
    fsArqBuf->seek(0);
    fsArqBuf->write(marca);
    fsArqBuf->flush();
}

void TZIVoECFNaoFiscal::PendentesDaFita(const TFitaLida& Fita, qint64 FimNoEstado)
{
    fsPendentes.clear();
    // From the buffer file's mark, when it is a place of this memory; else from the state
    // file's (what it holds was printed, what the detail memory holds after it, an
    // operation a stop cut short, was not); a state file from before the chain: nothing.
    qint64 desde = FimNoEstado < 0 ? Fita.Fim : FimNoEstado;
    int jaImpressas = TodasImpressas;
    const bool marcaValida = fsMarcaBuf && ((fsMarcaBuf->Fim == 0 && fsMarcaBuf->Resumo == 0) ||
                                            (Fita.LinhaQueTerminaEm(fsMarcaBuf->Fim) >= 0 &&
                                             Fita.ResumoEm(fsMarcaBuf->Fim) == fsMarcaBuf->Resumo));
    if (marcaValida) {
        desde = fsMarcaBuf->Fim;
        jaImpressas = fsMarcaBuf->Impressas;
    }
    // The printed lines of the group that ends at desde past jaImpressas, and all of every
    // group after it.
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < Fita.Linhas.size(); ++i) {
        const TLinhaFita& fim = Fita.Linhas.at(i);
        if (!fim.FechaGrupo)
            continue;
        if (fim.Fim >= desde) {
            const int pula = fim.Fim == desde ? jaImpressas : 0;
            int indice = 0;
            for (qsizetype k = inicio; k <= i; ++k) {
                const QByteArrayView registro = Fita.Registro(Fita.Linhas.at(k));
                if (!registro.startsWith("T|"))
                    continue;
                if (indice >= pula)
                    fsPendentes.append({fim.Fim, fim.Resumo, indice, ImpressoDoRegistro(registro)});
                ++indice;
            }
        }
        inicio = i + 1;
    }
    // The mark from here on (after the lines an earlier version's buffer file holds).
    if (!marcaValida && fsBufAntigo.isEmpty())
        MarcaImpressao(desde, desde == 0 ? 0 : Fita.ResumoEm(desde), jaImpressas);
}

void TZIVoECFNaoFiscal::ImprimePendentes()
{
    // A document an earlier version left in its buffer file, then the memory's lines.
    if (!fsBufAntigo.isEmpty()) {
        while (!fsBufAntigo.isEmpty()) {
            EnviaStringImpressora(fsBufAntigo.first() + "\r\n");
            fsBufAntigo.removeFirst();
        }
        MarcaImpressao(fsFimMFD, fsResumoMFD, TodasImpressas);
    }
    // Each line marked as soon as it is sent (a stop while the printer takes it prints
    // it no more).
    while (!fsPendentes.isEmpty()) {
        const TLinhaPendente p = fsPendentes.first();
        EnviaStringImpressora(p.Linha + "\r\n", [this, &p] {
            fsPendentes.removeFirst();
            MarcaImpressao(p.Fim, p.Resumo, p.Indice + 1);
        });
    }
}

void TZIVoECFNaoFiscal::ProntaParaGravar(bool Imprime)
{
    // The state file the last operation could not write: written first, or nothing more
    // goes to the detail memory.
    if (fsEstadoAtrasado)
        GravaArqINI();
    if (!Imprime)
        return;
    ImprimePendentes();
    if (!Device()->EmLinha(1))
        throw EZIVoECFErro(QStringLiteral("Impressora: %1 não está pronta.").arg(ModeloStr()));
}

void TZIVoECFNaoFiscal::GravaOperacao(const QList<QByteArray>& Linhas)
{
    AnotaImpresso(Linhas);
    GravaMFD();
}

void TZIVoECFNaoFiscal::SegueOperacao()
{
    // The detail memory holds the operation: it is the printer's from here on.
    SalvaEstado();
    try {
        GravaArqINI();
    } catch (...) {
        // The state file is behind its detail memory by this operation only (an activation
        // takes it over); the next operation writes it before anything else.
        fsEstadoAtrasado = true;
    }
    try {
        ImprimePendentes();
    } catch (...) {
        // The printer stopped taking lines: they wait, printed before the next operation
        // (refused while the printer does not take them) or at the next activation.
    }
}

void TZIVoECFNaoFiscal::Registra(const std::function<void()>& Mudancas, const QList<QByteArray>& Linhas)
{
    ProntaParaGravar(!Linhas.isEmpty());
    SalvaEstado();
    try {
        Mudancas();
        // A change of the state alone (a table, the summer time): the detail memory keeps
        // the state it makes.
        if (Linhas.isEmpty())
            AnotaEstadoMFD();
        GravaOperacao(Linhas);
    } catch (...) {
        RestauraEstado();
        ZeraBuffer();
        throw;
    }
    // The document's lines are the detail memory's now (Linhas may be the buffer itself).
    ZeraBuffer();
    SegueOperacao();
}
