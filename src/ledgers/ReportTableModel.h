#pragma once

#include "exchange/Sheet.h"
#include "ledgers/Highlight.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

// The read-only model behind every report grid. The window keeps its lines and hands over how
// to show a cell, so a long ledger costs one row struct per line and no text per cell until
// the cell is painted. Optionally more rows are fetched as the view scrolls.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellText = std::function<QString(int row, int column)>;
    using CellHighlight = std::function<Highlight(int row, int column)>;
    // stage reads the next batch and returns its size; commit appends the staged batch to the
    // window's lines (between the model's insertion signals).
    struct Fetcher {
        std::function<int()> stage;
        std::function<void()> commit;
        std::function<bool()> more;
    };

    explicit ReportTableModel(QStringList titles, QObject *parent = nullptr);

    void setRows(int count, CellText text, CellHighlight highlight = {});
    void setFetcher(Fetcher fetcher) { m_fetcher = std::move(fetcher); }
    void clear();

    QString text(int row, int column) const;
    // Titles first, then every row, columns firstColumn to the last.
    Sheet toSheet(const QString &title, int firstColumn) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QStringList m_titles;
    int m_rows = 0;
    CellText m_text;
    CellHighlight m_highlight;
    Fetcher m_fetcher;
    bool m_fetching = false;
};
