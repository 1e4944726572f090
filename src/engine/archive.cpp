/*
 * Builds the submission zip for a run. The function from makeArchiver collects the files the run
 * wrote and checks each against the size and SHA-256 recorded when it was written. It then picks
 * the archive candidates from the output folder and hands them to writeVerifiedZip. That function
 * writes a ".part" file tracked for interruption, reopens it with consistency checks and compares
 * each entry with its source. Only then is the file renamed over the target.
 */
#include "engine/archive.h"

#include "core/catalogue.h"
#include "core/interrupt.h"
#include "core/recordgroups.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <zip.h>

namespace velm::engine {

QStringList archiveMasks() {
    return sim::archiveMasks();
}

namespace {
// A SIM name is two letters, six digits and a three-letter extension whose prefix plus extension
// is a catalogue file. For "AB123456.XYZ" the set is asked for "AB.XYZ". The catalogue set is
// built once.
bool isSimName(const QString& fileName) {
    static const QSet<QString> files = [] {
        QSet<QString> s;
        for (const auto& r : sim::catalogueRows())
            s.insert(r.arquivo.toUpper());
        return s;
    }();
    static const QRegularExpression re(QStringLiteral("^([A-Z]{2})(\\d{6})(\\.[A-Z]{3})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(fileName);
    return m.hasMatch() && files.contains((m.captured(1) + m.captured(3)).toUpper());
}

QString zipError(zip_t* z) {
    return QString::fromLocal8Bit(zip_strerror(z));
}
} // namespace

// Absolute paths on both sides let differently written forms of the same file match.
QStringList archiveCandidates(const QString& folder, const QStringList& runFiles) {
    QSet<QString> mine;
    for (const QString& f : runFiles)
        mine.insert(QFileInfo(f).absoluteFilePath());
    QStringList out;
    QDirIterator it(folder, archiveMasks(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QFileInfo(it.next()).absoluteFilePath();
        // Only a SIM-named file this run did not write is dropped; any other file matching the
        // masks goes in. Sorting fixes the entry order.
        if (isSimName(QFileInfo(path).fileName()) && !mine.contains(path)) continue;
        out << path;
    }
    out.sort();
    return out;
}

ZipOutcome writeVerifiedZip(const QString& zipPath, const QString& base, const QStringList& files) {
    ZipOutcome r;
    const QString part = zipPath + QStringLiteral(".part");
    // A leftover ".part" from an earlier attempt is removed, and ZIP_TRUNCATE below starts the
    // archive empty either way.
    QFile::remove(part);
    // The partial archive never outlives an interrupted process.
    interrupt::track(part);
    struct Untrack {
        QString path;
        ~Untrack() { interrupt::untrack(path); }
    } untrack{part};
    int errorp = 0;
    zip_t* z = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorp);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, errorp);
        r.error = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return r;
    }
    const QDir baseDir(base);
    QStringList names;
    for (const QString& f : files) {
        const QString name = baseDir.relativeFilePath(f);
        names << name;
        // libzip reads a file source when the archive is written at zip_close, not here. This is
        // why the contents are verified afterwards rather than trusted from this point.
        zip_source_t* src = zip_source_file(z, QFile::encodeName(f).constData(), 0, -1);
        if (!src ||
            zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            r.error = zipError(z) + QStringLiteral(": ") + f;
            // When zip_file_add fails, the source still belongs to the caller and must be freed
            // here; zip_discard then drops the unwritten archive.
            if (src) zip_source_free(src);
            zip_discard(z);
            QFile::remove(part);
            return r;
        }
    }
    // A failed zip_close leaves the handle open, so it still has to be discarded.
    if (zip_close(z) < 0) {
        r.error = zipError(z);
        zip_discard(z);
        QFile::remove(part);
        return r;
    }
    // Read the archive back: every entry present, its data (and so its CRC)
    // equal to the source file.
    zip_t* check = zip_open(QFile::encodeName(part).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorp);
    if (!check) {
        r.error = QStringLiteral("o arquivo compactado não pôde ser relido");
        QFile::remove(part);
        return r;
    }
    bool good = zip_get_num_entries(check, 0) == zip_int64_t(files.size());
    for (int i = 0; good && i < files.size(); ++i) {
        QFile src(files[i]);
        if (!src.open(QIODevice::ReadOnly)) {
            good = false;
            break;
        }
        const QByteArray expected = src.readAll();
        zip_file_t* zf = zip_fopen(check, names[i].toUtf8().constData(), 0);
        if (!zf) {
            good = false;
            break;
        }
        // The buffer is one byte larger than the source, so an entry longer than its source fills
        // it past the expected size and fails. With a 10-byte source the buffer holds 11, and an
        // entry of 11 or more bytes does not match.
        QByteArray got(expected.size() + 1, Qt::Uninitialized);
        qint64 total = 0;
        zip_int64_t n;
        while ((n = zip_fread(zf, got.data() + total, zip_uint64_t(got.size() - total))) > 0) {
            total += n;
            if (total == got.size()) break;
        }
        if (n < 0 || zip_fclose(zf) != 0 || total != expected.size() || got.left(total) != expected)
            good = false;
    }
    zip_discard(check);
    if (!good) {
        r.error = QStringLiteral("o conteúdo do arquivo compactado não confere com os arquivos gerados");
        QFile::remove(part);
        return r;
    }
    // QFile::rename does not replace an existing file, so the old archive is removed first.
    QFile::remove(zipPath);
    if (!QFile::rename(part, zipPath)) {
        r.error = QStringLiteral("não foi possível gravar ") + zipPath;
        QFile::remove(part);
        return r;
    }
    r.ok = true;
    return r;
}

ArchiveFn makeArchiver() {
    // Only files in the Sucesso or ComErros state count as written by this run.
    return [](SimRun& run, const QString& nomeLote) {
        ArchiveResult result;
        QStringList runFiles;
        for (const StatusRow& r : run.statusRows())
            if (r.estado == FileState::ComErros || r.estado == FileState::Sucesso)
                runFiles << run.ctx().PastaSaida + r.arquivo;
        // A run that wrote no file has nothing to submit: no archive, and no
        // failure either.
        if (runFiles.isEmpty()) {
            result.nothingToPack = true;
            return result;
        }
        QString path = run.ctx().PastaSaida + nomeLote;
        // ".zip" is appended unless the name already ends with it in any case.
        if (!path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) path += QStringLiteral(".zip");
        if (QFile::exists(path)) {
            // Declining returns the default result: nothing written and no failure.
            if (!run.host().ask(QStringLiteral("Substituir Arquivo Existente: ") + path + QStringLiteral("?"),
                                QStringLiteral("Confirmação")))
                return result;
        }
        auto fail = [&](const QString& why) {
            result.failed = true;
            result.error = QStringLiteral("Não foi possível criar o arquivo compactado ") + path +
                           QStringLiteral(": ") + why;
            run.host().message(result.error, QStringLiteral("Erro"), Icon::Error);
            return result;
        };
        // Every file this run wrote goes in as it was written: a file changed
        // or removed since (by hand, or by anything else writing into the
        // folder) fails the run instead of being packed.
        QHash<QString, const FileStats*> written;
        // These pointers refer into the run's file-stats list and stay valid only while that list
        // is not modified.
        for (const FileStats& s : run.fileStats())
            if (!s.path.isEmpty()) written.insert(QFileInfo(s.path).absoluteFilePath(), &s);
        for (const QString& f : runFiles) {
            const FileStats* s = written.value(QFileInfo(f).absoluteFilePath());
            const QFileInfo fi(f);
            // The size is compared before the hash, so a file whose size changed fails without
            // being read.
            if (!s || !fi.isFile() || fi.size() != s->bytes || sha256File(f) != s->sha256)
                return fail(QFileInfo(f).fileName() +
                            QStringLiteral(" foi alterado ou removido depois de gerado por esta execução"));
        }
        const QStringList files = archiveCandidates(run.ctx().PastaSaida, runFiles);
        const ZipOutcome z = writeVerifiedZip(path, run.ctx().PastaSaida, files);
        if (!z.ok) return fail(z.error);
        result.written = true;
        result.path = path;
        return result;
    };
}

} // namespace velm::engine
