#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

class QSaveFile;

// A back-office load file as the import takes it, from the shared folder or a pen
// drive. The source is never followed as a link and never read whole: it is copied in
// blocks onto a working file of the folder of the kept copy, whose name is removed as
// soon as it is made (what came, OPERADOR passwords included, never outlives the
// process, even one that is killed), with its lines counted, and read back one line at
// a time. Byte-order marks at the start of any line (a file put together from pieces
// that each had one) are no part of the line. The file is read in one encoding: UTF-8
// when at least as many of its lines with bytes above 127 are UTF-8 as are not,
// Windows-1252 otherwise; a line that is not text of that encoding is told
// (TextoInvalido). Each line read goes to the kept copy as Guardavel leaves it, or as an empty line
// when the import refused it (Recusada), and the kept copy ends as the copy of the last
// load when the reading ends: nothing of a refused line or one of an unknown kind is in
// it.
class TArquivoCarga {
public:
    // Tipos: the record kinds the import stores (Guardavel).
    TArquivoCarga(qint64 LimiteArquivo, qint64 LimiteLinha, const QStringList& Tipos);
    // Concludes the reading when Conclui did not run (its errors are logged).
    ~TArquivoCarga();
    TArquivoCarga(const TArquivoCarga&) = delete;
    TArquivoCarga& operator=(const TArquivoCarga&) = delete;

    // Copies Origem onto the working file and starts the kept copy Copia (mode 0600; an
    // old one, or a link in its place, is removed first). False, with Motivo set, when
    // Origem is a link or not a regular file, cannot be read, is larger than the file
    // limit (Grande then set too), is in UTF-16 or has its lines ended by CR alone (Motivo
    // names which), or the folder of Copia cannot be written.
    bool Copia(const QString& Origem, const QString& Copia);
    const QString& Motivo() const { return FMotivo; }
    bool Grande() const { return FGrande; }
    // Lines of the copy (the last one may lack its line end).
    int Linhas() const { return FLinhas; }
    bool Utf8() const { return FUtf8; }
    qint64 LimiteLinha() const { return FLimiteLinha; }

    // The next line without its line end and its leading byte-order marks, decoded, and
    // its number (from 1). A line longer than the line limit comes back as its first 250
    // characters with Longa set (the rest is skipped; the kept copy gets only its
    // beginning). The line before goes to the kept copy. False after the last line.
    bool Proxima(QString& Linha, int& Numero, bool& Longa);
    // Why the line Proxima gave last is not text of the file's encoding (bytes that are no
    // UTF-8 in a UTF-8 file, UTF-8 text in a Windows-1252 one); empty when it is.
    const QString& TextoInvalido() const { return FTextoInvalido; }
    // The line Proxima gave last was refused: the kept copy gets an empty line for it.
    void Recusada();
    // Reads what is left and puts the kept copy in place. Raises Exception when the
    // copy cannot be written.
    void Conclui();

    // What of a line may be kept. The secret of a record is blanked by the record's kind
    // before the line is taken apart any further:
    // - a line with an OPERADOR field (its kind, or a field of a line that another line
    //   ran into), the name compared without case, blanks, NULs or byte-order marks:
    //   every field after that one becomes '' (its fields separated by "|", an empty
    //   last one staying empty), but for an OPERADOR record exactly as it should come
    //   (ID and ID_ECF_FUNCIONARIO each a whole number or NULL, LOGIN an SQL literal,
    //   then SENHA and the final "|"), which keeps its first three fields;
    // - a line of a kind not in Tipos: nothing; what it held cannot be told from a
    //   secret;
    // - any other line as it is.
    // Ocultos, when given, receives the texts blanked (as they came and unquoted).
    static QString Guardavel(const QString& Linha, const QStringList& Tipos, QStringList* Ocultos = nullptr);
    // Whether Linha may hold a password: a line of a kind not in Tipos, or one with an
    // OPERADOR field (as Guardavel finds it).
    static bool PodeTerSenha(const QString& Linha, const QStringList& Tipos);
    // Texto (a reason for refusing Linha) without any text Guardavel blanks in Linha.
    static QString SemOcultos(const QString& Texto, const QString& Linha, const QStringList& Tipos);
    // Texto (a database's reason for refusing Linha, which may quote a value) without any
    // field of Linha after its kind.
    static QString SemCampos(const QString& Texto, const QString& Linha);
    // Why a record (the line after its kind) cannot be stored as it came: the first field
    // that holds a control character or a character the database's code page
    // (Windows-1252) lacks; empty when every field is fine.
    static QString CampoInvalido(const QString& Registro);

private:
    // Reads one line of FLeitura into FBuffer (without its line end); false at the end.
    bool LeLinhaBruta(QByteArray& Linha, QByteArray& FimDeLinha, bool& Longa);
    void Grava(const QByteArray& Bytes);
    // Writes the line Proxima gave last to the kept copy: as Guardavel leaves it, or
    // only its line end.
    void GuardaPendente(bool Recusada);
    // Texto with each of Ocultos that stands in it replaced by "***".
    static QString SemTextos(const QString& Texto, QStringList Ocultos);
    QByteArray Codifica(const QString& Texto) const;

    qint64 FLimiteArquivo;
    qint64 FLimiteLinha;
    QStringList FTipos;
    QString FMotivo;
    bool FGrande = false;
    int FLinhas = 0;
    bool FUtf8 = false;
    int FLidas = 0;
    QString FCopia;
    // The working file, its name already removed.
    std::unique_ptr<QFile> FLeitura;
    std::unique_ptr<QSaveFile> FSaida;
    QByteArray FBuffer;
    // The line Proxima gave last, not yet in the kept copy: its bytes (leading
    // byte-order marks included), their count, its line end and its text.
    bool FPendente = false;
    QByteArray FPendenteBruta;
    qsizetype FPendenteMarcas = 0;
    QByteArray FPendenteFim;
    QString FPendenteLinha;
    QString FTextoInvalido;
};
