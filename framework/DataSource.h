// TDataSource joins one dataset to any number of data links; each data-aware
// control talks to its data source through a link.  A link sees the dataset's
// window through its own BufferCount (the rows its control shows: a grid many,
// an edit one); the dataset sizes its window after the largest.
#pragma once

#include "framework/Component.h"
#include "framework/DataSet.h"

#include <functional>
#include <string>
#include <vector>

class TDataLink;

class TDataSource : public TComponent {
public:
    using TNotifyEvent = std::function<void(TDataSource &source)>;
    // field: the changed field, or nullptr when the whole record changed.
    using TDataChangeEvent = std::function<void(TDataSource &source, TField *field)>;

    explicit TDataSource(TComponent *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet);
    // Typing into a control in browse state puts the dataset into edit when
    // true, and is refused when false.
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool value) { FAutoEdit = value; }
    // A disabled source tells its links nothing and reads as inactive.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // dsInactive without an open dataset.
    TDataSetState State() const;
    // Puts the dataset into edit when AutoEdit and the dataset browses.
    void Edit();

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    int LinkCount() const { return static_cast<int>(FLinks.size()); }

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;

    TDataSet *FDataSet = nullptr;
    bool FAutoEdit = true;
    bool FEnabled = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink *> FLinks;

    void dataEvent(TDataEvent event, TField *field, int distance);
    void updateState();
    void leaveDataSet();
};

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    // The source is enabled and its dataset open.
    bool Active() const { return FActive; }
    // The dataset is in edit, insert or set-key state.
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    // The rows the control shows, at least 1.
    int BufferCount() const { return FBufferCount; }
    void SetBufferCount(int count);
    // The valid rows of this link's view and the active one among them.
    int RecordCount() const;
    int ActiveRecord() const;
    // Makes row index of the view the dataset's active record, for reading
    // that row's fields; a control puts the old row back when done.
    void SetActiveRecord(int index);

    // Asks for edit state (AutoEdit decides in browse); true when editing.
    virtual bool Edit();
    // Lets the control write its pending input now.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    // field: nullptr when the whole record changed.
    virtual void RecordChanged(TField *) {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    // The view moved by distance rows (positive: towards the end).
    virtual void DataSetScrolled(int) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    // Write pending input (before a post, and on UpdateRecord).
    virtual void UpdateData() {}
    // Hand over pending input for the browse-mode check.
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField *) {}

private:
    friend class TDataSource;
    friend class TDataSet;

    TDataSource *FDataSource = nullptr;
    int FBufferCount = 1;
    int FFirstRecord = 0; // the window row shown as this view's first
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;

    void dataEvent(TDataEvent event, TField *field, int distance);
    void leaveDataSource();
    void updateActive();
    void updateEditing();
    // Keeps the active record inside the view; answers how far the view moved.
    int updateRange();
};

// A link to one field: what a single-field control (an edit, a memo) uses.
class TFieldDataLink : public TDataLink {
public:
    using TNotifyEvent = std::function<void(TFieldDataLink &link)>;

    const std::string &FieldName() const { return FFieldName; }
    void SetFieldName(std::string name);
    // The field of that name in the open dataset, else nullptr.
    TField *Field() const { return FField; }
    bool CanModify() const;
    // As TDataLink::Edit, and only for a field that may be changed.
    bool Edit() override;

    // The control has input not yet written to the field.
    bool Modified() const { return FModified; }
    // The control got input that is not yet written.
    void SetModified() { FModified = true; }
    // Forgets the pending input and shows the field again.
    void Reset();

    // The control shows the field anew (record or field changed).
    TNotifyEvent OnDataChange;
    // The control writes its input into the field.
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnActiveChange;
    // The control takes the focus.
    TNotifyEvent OnFocus;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField *field) override;
    void LayoutChanged() override;
    void UpdateData() override;
    void FocusControl(TField *field) override;

private:
    std::string FFieldName;
    TField *FField = nullptr;
    bool FModified = false;

    void updateField();
};
